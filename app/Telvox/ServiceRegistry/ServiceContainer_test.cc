#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <latch>
#include <regex>
#include <set>
#include <thread>

#include "app/Telvox/ServiceRegistry/ContainerTestSupport.h"
#include "app/Telvox/ServiceRegistry/ServiceContainer.h"
#include "app/Telvox/ServiceRegistry/ServiceContainerQueues.h"

namespace telvox {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using testing::CapturedLog;
using testing::TrackedService;

struct Alpha {};
struct Beta {};

const ServiceKey kAlpha = ServiceKey::of<Alpha>();
const ServiceKey kBeta = ServiceKey::of<Beta>();

std::any tracked(const std::string& name, const std::shared_ptr<TrackedService::Journal>& journal) {
  return std::any(std::make_shared<TrackedService>(name, journal));
}

std::string nameIn(const std::any& instance) {
  return std::any_cast<std::shared_ptr<TrackedService>>(instance)->name();
}

class ServiceContainerTest : public ::testing::Test {
 protected:
  void SetUp() override { log = CapturedLog::install(); }
  void TearDown() override {
    drainServiceContainerQueues();
    log->uninstall();
  }

  std::shared_ptr<CapturedLog> log;
  std::shared_ptr<TrackedService::Journal> journal = std::make_shared<TrackedService::Journal>();
  std::shared_ptr<ServiceContainer> container = makeServiceContainer();
};

TEST_F(ServiceContainerTest, SlotsStoreReplaceAndRemoveOnePerServiceType) {
  EXPECT_FALSE(container->instance(kAlpha).has_value());
  container->setInstance(tracked("a1", journal), kAlpha);
  container->setInstance(tracked("b", journal), kBeta);
  EXPECT_EQ(nameIn(container->instance(kAlpha)), "a1");

  container->setInstance(tracked("a2", journal), kAlpha);
  EXPECT_EQ(nameIn(container->instance(kAlpha)), "a2");
  container->setInstance(std::any(), kBeta);
  EXPECT_FALSE(container->instance(kBeta).has_value());

  drainServiceContainerQueues();
  EXPECT_THAT(journal->released, UnorderedElementsAre("a1", "b"));
  EXPECT_EQ(journal->releasedOffDeallocationQueue, 0) << "replaced instances are released on the deallocation queue";
}

TEST_F(ServiceContainerTest, ChildTableMakesOnFirstRequestAndRemovesOnce) {
  auto children = container->children();
  auto first = children->findOrMakeContainer("acct");
  EXPECT_TRUE(first.made);
  auto second = children->findOrMakeContainer("acct");
  EXPECT_FALSE(second.made);
  EXPECT_EQ(first.container, second.container);
  children->container("other");
  EXPECT_THAT(children->keys(), UnorderedElementsAre(ServiceContainerKey{"acct"}, ServiceContainerKey{"other"}));

  EXPECT_EQ(children->removeContainer("missing"), nullptr);
  EXPECT_EQ(children->keys().size(), 2u);
  EXPECT_EQ(children->removeContainer("acct"), first.container);
  EXPECT_EQ(children->removeContainer("acct"), nullptr);
  EXPECT_THAT(children->keys(), UnorderedElementsAre(ServiceContainerKey{"other"}));
}

TEST_F(ServiceContainerTest, ClearEmptiesChildrenFirstAndReleasesOnTheDeallocationQueue) {
  auto account = container->children()->container("acct");
  auto activity = account->children()->container("act");
  container->setInstance(tracked("root", journal), kAlpha);
  account->setInstance(tracked("account", journal), kAlpha);
  activity->setInstance(tracked("activity", journal), kAlpha);

  container->clear();
  EXPECT_THAT(container->children()->keys(), IsEmpty());
  EXPECT_THAT(account->children()->keys(), IsEmpty());
  EXPECT_FALSE(container->instance(kAlpha).has_value());
  drainServiceContainerQueues();

  EXPECT_THAT(journal->released, ElementsAre("activity", "account", "root"));
  EXPECT_EQ(journal->releasedOffDeallocationQueue, 0);

  // One pair of lines per cleared container, each pair with its own task id.
  const std::regex started("^Started deallocation services\\. Task ID:(-?[0-9]+) file:ServiceContainer clear\\(\\)\\[61:16\\]$");
  const std::regex ended("^Ended deallocation services\\. Task ID:(-?[0-9]+) file:ServiceContainer clear\\(\\)\\[63:16\\]$");
  const auto lines = log->lines();
  ASSERT_EQ(lines.size(), 6u);
  std::set<std::string> ids;
  for (size_t i = 0; i < lines.size(); i += 2) {
    std::smatch s, e;
    ASSERT_TRUE(std::regex_match(lines[i], s, started)) << lines[i];
    ASSERT_TRUE(std::regex_match(lines[i + 1], e, ended)) << lines[i + 1];
    EXPECT_EQ(s[1], e[1]);
    ids.insert(s[1]);
  }
  EXPECT_EQ(ids.size(), 3u);
}

TEST_F(ServiceContainerTest, SecondClearFindsNothingAndOnlyLogs) {
  container->setInstance(tracked("once", journal), kAlpha);
  container->clear();
  container->clear();
  drainServiceContainerQueues();
  EXPECT_THAT(journal->released, ElementsAre("once"));
  EXPECT_EQ(log->lines().size(), 4u);
}

TEST_F(ServiceContainerTest, ConcurrentRequestsForOneChildGetOneContainer) {
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::vector<ChildrenServiceContainer::Lookup> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      seen[i] = container->children()->findOrMakeContainer("acct");
    });
  }
  for (auto& t : threads) t.join();
  int made = 0;
  for (const auto& lookup : seen) {
    EXPECT_EQ(lookup.container, seen[0].container);
    made += lookup.made ? 1 : 0;
  }
  EXPECT_EQ(made, 1);
}

TEST_F(ServiceContainerTest, ConcurrentRequestsForOneSlotMakeOneInstance) {
  constexpr int kThreads = 8;
  std::atomic<int> factoryCalls{0};
  std::latch start(kThreads);
  std::vector<std::any> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      seen[i] = container->instanceOrMake(kAlpha, [&] {
        ++factoryCalls;
        // The factory may resolve other services of the same container.
        container->instanceOrMake(kBeta, [&] { return tracked("dependency", journal); });
        return tracked("shared", journal);
      });
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(factoryCalls, 1);
  auto first = std::any_cast<std::shared_ptr<TrackedService>>(seen[0]);
  for (const auto& instance : seen) EXPECT_EQ(std::any_cast<std::shared_ptr<TrackedService>>(instance), first);
  EXPECT_EQ(nameIn(container->instance(kAlpha)), "shared");
}

TEST_F(ServiceContainerTest, FactoryFailureLeavesTheSlotEmptyForTheNextCaller) {
  EXPECT_THROW(container->instanceOrMake(kAlpha, []() -> std::any { throw std::runtime_error("offline"); }),
               std::runtime_error);
  EXPECT_EQ(nameIn(container->instanceOrMake(kAlpha, [&] { return tracked("retry", journal); })), "retry");
}

TEST(ServiceContainerDeathTest, MakingAnInstanceThatNeedsItselfStops) {
  // The queues run on worker threads, which a forked child lacks.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto container = makeServiceContainer();
  std::function<std::any()> make = [&]() -> std::any { return container->instanceOrMake(kAlpha, make); };
  EXPECT_DEATH(container->instanceOrMake(kAlpha, make), "Circular dependency while making the scoped instance of");
}

}  // namespace
}  // namespace telvox
