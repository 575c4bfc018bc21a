#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "app/Telvox/ServiceRegistry/ContainerTestSupport.h"
#include "app/Telvox/ServiceRegistry/ServiceRegistry.h"
#include "platform/dispatch/MainRunLoop.h"

namespace telvox {
namespace {

using platform::dispatch::MainRunLoop;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::CapturedLog;
using testing::TestActivity;
using testing::TrackedService;

using Tracked = std::shared_ptr<TrackedService>;

struct Clock {
  int ticks = 0;
};

struct ClockKey {
  using Service = std::shared_ptr<Clock>;
  using Options = EmptyServiceOptions;
};
// A second key for the same service type.
struct OtherClockKey {
  using Service = std::shared_ptr<Clock>;
  using Options = EmptyServiceOptions;
};
struct AccountServiceKey {
  using Service = Tracked;
  using Options = AccountScopeOptions;
};
struct ActivityServiceKey {
  using Service = std::shared_ptr<const std::string>;
  using Options = ActivityScopeOptions;
};
struct NeverRegisteredKey {
  using Service = std::shared_ptr<int>;
  using Options = EmptyServiceOptions;
};

std::shared_ptr<const EUKTumoAccountID> account(const std::string& tumoID) {
  return EUKTumoAccountID::accountIDWithTumoID(tumoID);
}

class ServiceRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { log = CapturedLog::install(); }
  void TearDown() override {
    MainRunLoop::runUntilIdle();
    drainServiceContainerQueues();
    log->uninstall();
  }

  std::shared_ptr<CapturedLog> log;
  ServiceRegistry registry;
  std::shared_ptr<ServiceContainer> root = makeServiceContainer();
  std::shared_ptr<TrackedService::Journal> journal = std::make_shared<TrackedService::Journal>();
};

TEST_F(ServiceRegistryTest, DefaultPolicyMakesANewInstanceEachTimeAndSingletonScopeShares) {
  registry.registerService<ClockKey>([](const EmptyServiceOptions&) { return std::make_shared<Clock>(); });
  EXPECT_NE(registry.resolve<ClockKey>(), registry.resolve<ClockKey>());

  registry.registerService<ClockKey>(SingletonScope<EmptyServiceOptions>{root},
                                     [](const EmptyServiceOptions&) { return std::make_shared<Clock>(); });
  auto first = registry.resolve<ClockKey>();
  EXPECT_EQ(registry.resolve<ClockKey>(), first);
  EXPECT_EQ(std::any_cast<std::shared_ptr<Clock>>(root->instance(ServiceKey::of<std::shared_ptr<Clock>>())), first);
}

TEST_F(ServiceRegistryTest, KeysOfOneServiceTypeShareTheRegistrationAndTheSlot) {
  registry.registerService<ClockKey>(SingletonScope<EmptyServiceOptions>{root}, [](const EmptyServiceOptions&) {
    auto c = std::make_shared<Clock>();
    c->ticks = 1;
    return c;
  });
  registry.registerService<OtherClockKey>(SingletonScope<EmptyServiceOptions>{root}, [](const EmptyServiceOptions&) {
    auto c = std::make_shared<Clock>();
    c->ticks = 2;
    return c;
  });
  auto viaFirst = registry.resolve<ClockKey>();
  EXPECT_EQ(viaFirst->ticks, 2) << "the later registration wins for both keys";
  EXPECT_EQ(registry.resolve<OtherClockKey>(), viaFirst);
}

TEST_F(ServiceRegistryTest, AccountScopeSharesPerTumoID) {
  int made = 0;
  registry.registerService<AccountServiceKey>(AccountScope<AccountScopeOptions>{root},
                                              [&](const AccountScopeOptions& o) {
                                                ++made;
                                                return std::make_shared<TrackedService>(o.tumoID(), journal);
                                              });
  // Different id objects with one tumoID.
  auto a1 = registry.resolve<AccountServiceKey>(AccountScopeOptions(account("alice")));
  auto a2 = registry.resolve<AccountServiceKey>(AccountScopeOptions(std::make_shared<EUKTumoAccountID>("alice")));
  auto b = registry.resolve<AccountServiceKey>(AccountScopeOptions(account("bob")));
  EXPECT_EQ(a1, a2);
  EXPECT_NE(a1, b);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(root->children()->keys().size(), 2u);
}

TEST(AccountScopeOptionsTest, EqualExactlyWhenTumoIDsAreEqual) {
  EXPECT_EQ(AccountScopeOptions(account("a")), AccountScopeOptions(std::make_shared<EUKTumoAccountID>("a")));
  EXPECT_FALSE(AccountScopeOptions(account("a")) == AccountScopeOptions(account("b")));
  EXPECT_EQ(EmptyServiceOptions(), EmptyServiceOptions());
}

class ActivityScopeTest : public ServiceRegistryTest {
 protected:
  void SetUp() override {
    ServiceRegistryTest::SetUp();
    registry.registerService<ActivityServiceKey>(ActivityScope<ActivityScopeOptions>(root),
                                                 [this](const ActivityScopeOptions& o) {
                                                   ++activityMade;
                                                   EXPECT_EQ(o.workflowID(), 7);
                                                   return std::make_shared<const std::string>(o.activity()->id()->identifier());
                                                 });
    registry.registerService<AccountServiceKey>(AccountScope<AccountScopeOptions>{root},
                                                [this](const AccountScopeOptions& o) {
                                                  return std::make_shared<TrackedService>(o.tumoID(), journal);
                                                });
  }

  ActivityScopeOptions options() { return ActivityScopeOptions(activity, alice, 7); }
  std::shared_ptr<ServiceContainer> aliceContainer() { return root->children()->container("alice"); }

  std::shared_ptr<const EUKTumoAccountID> alice = account("alice");
  std::shared_ptr<TestActivity> activity = std::make_shared<TestActivity>();
  int activityMade = 0;
};

TEST_F(ActivityScopeTest, TeardownDropsTheActivityContainerButNotTheAccountScope) {
  auto accountService = registry.resolve<AccountServiceKey>(AccountScopeOptions(alice));
  std::weak_ptr<const std::string> activityService = registry.resolve<ActivityServiceKey>(options());
  EXPECT_EQ(registry.resolve<ActivityServiceKey>(options()), activityService.lock());
  EXPECT_EQ(activityMade, 1);
  EXPECT_THAT(aliceContainer()->children()->keys(), ElementsAre(ServiceContainerKey{activity->id()->identifier()}));

  activity->tearDown();
  MainRunLoop::runUntilIdle();
  drainServiceContainerQueues();
  EXPECT_THAT(aliceContainer()->children()->keys(), IsEmpty());
  EXPECT_TRUE(activityService.expired());
  EXPECT_EQ(registry.resolve<AccountServiceKey>(AccountScopeOptions(alice)), accountService);
}

TEST_F(ActivityScopeTest, ResolvingAfterTeardownMakesANewContainerThatIsDroppedOnTheNextTurn) {
  registry.resolve<ActivityServiceKey>(options());
  activity->tearDown();
  MainRunLoop::runUntilIdle();

  registry.resolve<ActivityServiceKey>(options());
  EXPECT_EQ(activityMade, 2);
  EXPECT_EQ(aliceContainer()->children()->keys().size(), 1u);
  MainRunLoop::runUntilIdle();
  EXPECT_THAT(aliceContainer()->children()->keys(), IsEmpty());
}

TEST_F(ActivityScopeTest, FailedTeardownRemovesNothing) {
  registry.resolve<ActivityServiceKey>(options());
  activity->failTearDown();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(aliceContainer()->children()->keys().size(), 1u);
}

TEST_F(ActivityScopeTest, RemovingTheAccountDropsItsContainerAndItsActivities) {
  std::weak_ptr<TrackedService> accountService = registry.resolve<AccountServiceKey>(AccountScopeOptions(alice));
  std::weak_ptr<const std::string> activityService = registry.resolve<ActivityServiceKey>(options());

  EXPECT_TRUE(removeAccountContainer(*alice, root));
  EXPECT_FALSE(removeAccountContainer(*alice, root));
  EXPECT_THAT(root->children()->keys(), IsEmpty());
  drainServiceContainerQueues();
  EXPECT_TRUE(accountService.expired());
  EXPECT_TRUE(activityService.expired());
  EXPECT_THAT(journal->released, ElementsAre("alice"));
  EXPECT_EQ(journal->releasedOffDeallocationQueue, 0);

  // A later teardown of the old activity finds nothing to remove.
  activity->tearDown();
  MainRunLoop::runUntilIdle();
  EXPECT_THAT(root->children()->keys(), IsEmpty());
}

TEST_F(ServiceRegistryTest, ConcurrentFirstResolutionsShareOneScopedInstance) {
  std::atomic<int> made{0};
  registry.registerService<AccountServiceKey>(AccountScope<AccountScopeOptions>{root},
                                              [&](const AccountScopeOptions& o) {
                                                ++made;
                                                return std::make_shared<TrackedService>(o.tumoID(), journal);
                                              });
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::vector<Tracked> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      seen[i] = registry.resolve<AccountServiceKey>(AccountScopeOptions(account("carol")));
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(made, 1);
  for (const auto& s : seen) EXPECT_EQ(s, seen[0]);
}

TEST(ServiceRegistryDeathTest, ResolvingAnUnregisteredKeyLogsTheKeyAndStops) {
  // The queues run on worker threads, which a forked child lacks.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The telephony logger writes to standard error here, so the death
  // message shows the logged line (with its location), not only the
  // abort's own text.
  StandardLogger::setSharedForTesting(std::make_shared<StandardLogger>(
      std::vector<std::shared_ptr<LogWriter>>{std::make_shared<StreamLogWriter>(StreamLogWriter::Stream::StandardError)},
      LogLevel::Info));
  ServiceRegistry registry;
  EXPECT_DEATH(registry.resolve<NeverRegisteredKey>(),
               "No service registered for key .*NeverRegisteredKey.* file:[A-Za-z]+\\.cc");
  StandardLogger::setSharedForTesting(nullptr);
}

TEST(ServiceRegistryDeathTest, OptionsOfAnotherTypeStopAtTheCheckedConversion) {
  // The queues run on worker threads, which a forked child lacks.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Two keys with one service type and different options: the later
  // registration receives the other key's options.
  struct ByAccount {
    using Service = std::shared_ptr<Clock>;
    using Options = AccountScopeOptions;
  };
  ServiceRegistry registry;
  registry.registerService<ByAccount>([](const AccountScopeOptions&) { return std::make_shared<Clock>(); });
  EXPECT_DEATH(registry.resolve<ClockKey>(), "Could not cast value of type 'telvox::EmptyServiceOptions'");
}

TEST(ServiceRegistrySharedTest, SharedRegistryAndRootAreMadeOnce) {
  EXPECT_EQ(&ServiceRegistry::shared(), &ServiceRegistry::shared());
  EXPECT_EQ(rootContainer(), rootContainer());
  EXPECT_NE(rootContainer(), makeServiceContainer());
}

}  // namespace
}  // namespace telvox
