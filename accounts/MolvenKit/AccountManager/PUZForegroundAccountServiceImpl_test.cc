#include <gtest/gtest.h>

#include <atomic>

#include "accounts/MolvenKit/AccountManager/PUZAccountManagerTestSupport.h"
#include "accounts/MolvenKit/AccountManager/PUZForegroundAccountServiceImpl.h"
#include "accounts/MolvenKit/AccountManager/PUZRecommendedAccountServiceImpl.h"
#include "platform/dispatch/Clock.h"

using namespace puz_account_manager_testing;
using platform::dispatch::MainRunLoop;

namespace {

constexpr long kGeneral = 2, kNothingToDo = 3, kNoAccountToChoose = 5, kSwitchInProgress = 8;

struct Outcome {
  bool done = false;
  EUKAccountIDRef id;
  std::optional<Error> error;
  long code() const { return error ? error->code() : 0; }
};

class ForegroundAccountServiceTest : public ::testing::Test {
 protected:
  void make(bool fallbackToNoAccount, bool allowMulti, OIVAccountIDOrderedSet active) {
    world = std::make_unique<AccountsWorld>(fallbackToNoAccount);
    world->start(active);
    *allowMultiActive = allowMulti;
    PUZForegroundAccountServiceImpl::Collaborators c;
    c.accountsService = world->accounts;
    c.accountSourceService = world->device;
    c.accountStateUpdateService = world->bridge;
    c.configuration = [allow = allowMultiActive] {
      accounts_manager_deps::Configuration configuration;
      configuration.allowMultiActiveAccounts = *allow;
      return configuration;
    };
    c.multiActiveAccountService = world->multiActive;
    c.recommendedAccountService = recommended =
        std::make_shared<PUZRecommendedAccountServiceImpl>(world->device, nullptr);
    service = PUZForegroundAccountServiceImpl::create(c);
    subscriptions = {
        service->subscribeToForegroundAccountWillUpdateWithBlock([log = logStore](const PUZForegroundAccountUpdateEventRef& e) {
          log->push_back("will:" + label(e->accountID()) + "<-" + label(e->previousForegroundAccountID()));
        }),
        service->subscribeToUpdatesWithTarget(
            tracker, [log = logStore](const std::shared_ptr<void>&, const PHSMessage& m) {
              auto* id = std::any_cast<EUKAccountIDRef>(&m);
              log->push_back("id:" + (id ? label(*id) : std::string("?")));
            }),
        service->subscribeToForegroundAccountUpdatesWithBlock([log = logStore](const PUZForegroundAccountUpdateEventRef& e) {
          log->push_back("did:" + label(e->accountID()) + "<-" + label(e->previousForegroundAccountID()) + ":" +
                        e->actionSource().value_or("-"));
        }),
    };
  }
  void TearDown() override {
    if (world) world->settle();
  }

  PUZForegroundAccountCompletion recordInto(std::shared_ptr<Outcome> outcome) {
    return [outcome](EUKAccountIDRef id, std::optional<Error> error) {
      outcome->done = true;
      outcome->id = std::move(id);
      outcome->error = std::move(error);
    };
  }
  Outcome wait(const std::shared_ptr<Outcome>& outcome) {
    EXPECT_TRUE(MainRunLoop::runUntil([&] { return outcome->done; }));
    return *outcome;
  }
  template <typename Start>
  Outcome run(Start start) {
    auto outcome = std::make_shared<Outcome>();
    start(recordInto(outcome));
    return wait(outcome);
  }
  Strings stateEvents() {
    world->settle();
    return world->bridge->take();
  }
  // The foreground events seen on the main queue, once |count| have come.
  Strings foregroundEvents(size_t count) {
    world->settle();
    EXPECT_TRUE(MainRunLoop::runUntil([&] { return log.size() >= count; }));
    Strings out;
    out.swap(log);
    return out;
  }

  // Shared with the service's callbacks, which can still run on the main queue
  // after a test has ended (deliveries already queued are not withdrawn).
  std::shared_ptr<std::atomic<bool>> allowMultiActive = std::make_shared<std::atomic<bool>>(false);
  std::unique_ptr<AccountsWorld> world;
  std::shared_ptr<PUZRecommendedAccountServiceImpl> recommended;
  std::shared_ptr<PUZForegroundAccountServiceImpl> service;
  std::shared_ptr<int> tracker = std::make_shared<int>(0);
  std::vector<accounts_manager_deps::PUZEventSubscriptionRef> subscriptions;
  std::shared_ptr<Strings> logStore = std::make_shared<Strings>();
  Strings& log = *logStore;
};

TEST_F(ForegroundAccountServiceTest, SwitchActivatesMovesTheForegroundThenDeactivatesThePrevious) {
  make(/*fallback=*/false, /*allowMulti=*/false, {tumo("a")});
  Outcome result = run([&](auto done) { service->setForegroundAccountWithID(tumo("b"), "menu", done); });
  EXPECT_FALSE(result.error);
  EXPECT_EQ(label(result.id), "b");
  EXPECT_EQ(stateEvents(), (Strings{"Activated:b", "WillChange:b<-a", "Changed:b<-a", "Deactivated:a"}));
  EXPECT_EQ(foregroundEvents(3), (Strings{"will:b<-a", "id:b", "did:b<-a:menu"}));
  EXPECT_EQ(world->activeLabels(), "b");
  EXPECT_EQ(label(service->foregroundAccountID()), "b");
}

TEST_F(ForegroundAccountServiceTest, WithSeveralActiveAccountsSwitchingToAnActiveOneCompletesAtOnce) {
  make(false, /*allowMulti=*/true, {tumo("a"), tumo("b")});
  auto outcome = std::make_shared<Outcome>();
  service->setForegroundAccountWithID(tumo("b"), "menu", recordInto(outcome));
  ASSERT_TRUE(outcome->done);  // before any queue ran
  EXPECT_FALSE(outcome->error);
  EXPECT_EQ(stateEvents(), (Strings{"WillChange:b<-a", "Changed:b<-a"}));
  EXPECT_EQ(world->activeLabels(), "a,b");
  // An inactive account is activated, and the previous one stays active.
  run([&](auto done) { service->setForegroundAccountWithID(tumo("c"), "menu", done); });
  EXPECT_EQ(stateEvents(), (Strings{"Activated:c", "WillChange:c<-b", "Changed:c<-b"}));
  EXPECT_EQ(world->activeLabels(), "a,b,c");
}

TEST_F(ForegroundAccountServiceTest, RequestsThatChangeNothingReportWhyAndPublishNothing) {
  make(false, false, {tumo("a")});
  Outcome same = run([&](auto done) { service->setForegroundAccountWithID(tumo("a"), "menu", done); });
  EXPECT_EQ(same.code(), kNothingToDo);
  EXPECT_EQ(label(same.id), "a");
  Outcome none = run([&](auto done) { service->setForegroundAccountWithID(nullptr, "menu", done); });
  EXPECT_EQ(none.code(), kGeneral);
  EXPECT_FALSE(none.id);
  world->settle();
  EXPECT_TRUE(stateEvents().empty());
  EXPECT_TRUE(log.empty());
}

TEST_F(ForegroundAccountServiceTest, ClearingTheForegroundFallsBackToNoAccountWhenAllowed) {
  struct Case {
    bool fallback;
    Strings state;
    Strings foreground;
    std::string after;
  };
  const Case cases[] = {
      {true, {"WillChange:-<-a", "Deactivated:a", "Changed:none<-a"}, {"will:-<-a", "id:none", "did:none<-a:OIVAccountsProtectedService"}, "none"},
      {false, {"WillChange:-<-a", "Deactivated:a", "Changed:-<-a"}, {"will:-<-a", "id:-", "did:-<-a:OIVAccountsProtectedService"}, "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fallback);
    make(c.fallback, false, {tumo("a")});
    auto outcome = std::make_shared<Outcome>();
    service->setForegroundAccountToNilWithCompletion([outcome](std::optional<Error> error) {
      outcome->done = true;
      outcome->error = error;
    });
    EXPECT_FALSE(wait(outcome).error);
    EXPECT_EQ(stateEvents(), c.state);
    EXPECT_EQ(foregroundEvents(3), c.foreground);
    EXPECT_EQ(label(service->foregroundAccountID()), c.after);
    world->settle();
  }
}

TEST_F(ForegroundAccountServiceTest, OneSwitchAtATimeAndClearingWaitsForIt) {
  platform::dispatch::ScopedManualClock clock;
  make(false, false, {tumo("a")});
  auto first = std::make_shared<Outcome>();
  service->setForegroundAccountWithID(tumo("b"), "menu", recordInto(first));
  auto second = std::make_shared<Outcome>();
  service->setForegroundAccountWithID(tumo("c"), "menu", recordInto(second));
  ASSERT_TRUE(second->done);
  EXPECT_EQ(second->code(), kSwitchInProgress);

  bool cleared = false;
  service->setForegroundAccountToNil(false, "menu", [&](std::optional<Error> error) {
    EXPECT_FALSE(error);
    cleared = true;
  });
  EXPECT_FALSE(wait(first).error);
  world->settle();
  // The switch has ended, but the clear only looks again after 100 ms.
  EXPECT_FALSE(cleared);
  EXPECT_EQ(label(service->foregroundAccountID()), "b");
  clock->advance(std::chrono::milliseconds(99));
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(cleared);
  clock->advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(MainRunLoop::runUntil([&] { return cleared; }));
  // The deactivation that clearing caused reaches the active list through the
  // accounts service's queues.
  world->settle();
  EXPECT_FALSE(service->foregroundAccountID());
  EXPECT_EQ(world->activeLabels(), "-");
}

TEST_F(ForegroundAccountServiceTest, NoAccountMode) {
  make(false, false, {tumo("a")});
  Outcome entered = run([&](auto done) { service->enterNoAccountWithActionSource("menu", done); });
  EXPECT_FALSE(entered.error);
  EXPECT_EQ(label(entered.id), "none");
  EXPECT_EQ(stateEvents(), (Strings{"WillChange:none<-a", "Changed:none<-a", "Deactivated:a"}));
  Outcome again = run([&](auto done) { service->enterNoAccountWithActionSource("menu", done); });
  EXPECT_EQ(again.code(), kNothingToDo);
  EXPECT_EQ(label(again.id), "none");
}

TEST_F(ForegroundAccountServiceTest, IncognitoEnterRefreshAndExit) {
  make(false, false, {tumo("a")});
  Outcome entered = run([&](auto done) { service->enterIncognitoWithActionSource("menu", done); });
  ASSERT_FALSE(entered.error);
  auto session = std::dynamic_pointer_cast<const PUZIncognitoAccountID>(service->foregroundAccountID());
  ASSERT_TRUE(session);
  EXPECT_TRUE(OIVAccountIDsEqual(entered.id, session));
  EXPECT_EQ(label(session->previousForegroundAccountID()), "a");

  EXPECT_EQ(run([&](auto done) { service->enterIncognitoWithActionSource("menu", done); }).code(), kNothingToDo);
  // Leaving incognito needs permission from a plain switch.
  EXPECT_EQ(run([&](auto done) { service->setForegroundAccountWithID(tumo("b"), "menu", done); }).code(),
            kNothingToDo);

  Outcome refreshed = run([&](auto done) { service->refreshIncognitoWithActionSource("menu", done); });
  ASSERT_FALSE(refreshed.error);
  auto next = std::dynamic_pointer_cast<const PUZIncognitoAccountID>(service->foregroundAccountID());
  ASSERT_TRUE(next);
  EXPECT_NE(next->sessionID(), session->sessionID());
  EXPECT_EQ(label(next->previousForegroundAccountID()), "a");

  Outcome left = run([&](auto done) { service->exitIncognitoWithActionSource("menu", done); });
  EXPECT_FALSE(left.error);
  EXPECT_EQ(label(service->foregroundAccountID()), "a");
  EXPECT_EQ(run([&](auto done) { service->exitIncognitoWithActionSource("menu", done); }).code(), kNothingToDo);
}

TEST_F(ForegroundAccountServiceTest, LeavingIncognitoClearsWhenThePreviousAccountLeftTheDevice) {
  make(/*fallback=*/true, false, {tumo("a")});
  ASSERT_FALSE(run([&](auto done) { service->enterIncognitoWithActionSource("menu", done); }).error);
  world->device->set({tumo("b")});
  Outcome left = run([&](auto done) { service->exitIncognitoWithActionSource("menu", done); });
  EXPECT_FALSE(left.error);
  EXPECT_FALSE(left.id);
  EXPECT_EQ(label(service->foregroundAccountID()), "none");
}

TEST_F(ForegroundAccountServiceTest, RecommendedAccount) {
  make(false, false, {});
  world->device->set({});
  EXPECT_EQ(run([&](auto done) { service->setForegroundAccountToRecommendedAccountWithCompletion(done); }).code(),
            kNoAccountToChoose);
  world->device->set({tumo("c"), tumo("a")});
  Outcome chosen = run([&](auto done) { service->setForegroundAccountToRecommendedAccountWithCompletion(done); });
  EXPECT_FALSE(chosen.error);
  EXPECT_EQ(label(chosen.id), "c");
  EXPECT_EQ(foregroundEvents(3),
            (Strings{"will:c<--", "id:c", "did:c<--:PUZForegroundAccountServiceSetToRecommendedActionSource"}));
}

TEST_F(ForegroundAccountServiceTest, WithSeveralActiveAccountsTheRecommendationMustBeActive) {
  make(false, /*allowMulti=*/true, {tumo("b"), tumo("a")});
  // The recommendation (the device's first account, "a") is taken while it
  // is active; once it is not, the first active account is.
  Outcome chosen = run([&](auto done) { service->setForegroundAccountToRecommendedAccountWithCompletion(done); });
  EXPECT_EQ(label(chosen.id), "a");
  waitValue(world->accounts->deactivateAccountWithId(tumo("a")));
  world->settle();
  chosen = run([&](auto done) { service->setForegroundAccountToRecommendedAccountWithCompletion(done); });
  EXPECT_EQ(label(chosen.id), "b");
}

}  // namespace
