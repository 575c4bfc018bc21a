#include "qem/Services/AppRouter/QEMAppRouterServiceImpl.h"

#include <gtest/gtest.h>

#include "app/Logging/EUKLogLevel.h"
#include "platform/dispatch/MainRunLoop.h"
#include "qem/Libraries/FileKit/QEMTestLogLines.h"
#include "qem/Services/AppRouter/QEMAppRouterGuestManagerImpl.h"
#include "qem/Services/AppRouter/QEMAppRouterTestFakes.h"

using namespace qem_router_test;
using platform::app::URL;
using platform::app::UserActivity;
using platform::dispatch::MainRunLoop;

namespace {

struct Outcome {
  QEMLinkRouterRequestFulfillmentStatus status;
  std::optional<platform::app::Error> error;
};

class AppRouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    meeting = addRegistration("meeting", {{"meet.zintra.com/", 4}});
    meeting->schemes = {{"zintrameet", 4}};
    host.accounts->addAccount("u1", "one@example.com", true);
    host.accounts->setForeground("u1");
  }
  void TearDown() override { MainRunLoop::runUntilIdle(); }

  std::shared_ptr<FakeRegistration> addRegistration(const std::string& name, QEMAppRouterGuestRegistrationService::Claims urls) {
    auto registration = std::make_shared<FakeRegistration>(name, host.journal);
    registration->urls = std::move(urls);
    host.registrations.push_back(registration);
    return registration;
  }

  void makeRouter(std::shared_ptr<const QEMAppRouterServiceImplOptions> options = nullptr) {
    manager = QEMAppRouterGuestManagerImpl::create(host.guestManagerDependencies(), options);
    router = std::make_shared<QEMAppRouterServiceImpl>(host.routerDependencies(manager), options, system);
  }

  QEMAppRouterService::Completion record() {
    return [this](QEMLinkRouterRequestFulfillmentStatus status, const std::optional<platform::app::Error>& error) {
      outcomes.push_back({status, error});
    };
  }

  bool journalHas(const std::string& entry) const {
    return std::find(host.journal->begin(), host.journal->end(), entry) != host.journal->end();
  }

  FakeHost host;
  std::shared_ptr<FakeSystemURLOpening> system = std::make_shared<FakeSystemURLOpening>();
  std::shared_ptr<FakeRegistration> meeting;
  std::shared_ptr<QEMAppRouterGuestManagerImpl> manager;
  std::shared_ptr<QEMAppRouterServiceImpl> router;
  std::vector<Outcome> outcomes;
  platform::app::Application application;
};

TEST_F(AppRouterTest, URLsGoToTheLongestClaimedPrefixOrTheScheme) {
  auto shortPrefix = addRegistration("short", {{"host/a", 4}});
  auto longPrefix = addRegistration("long", {{"host/ab", 4}});
  auto fragment = addRegistration("fragment", {{"host/path/#Frag", 4}});
  makeRouter();
  struct Case {
    const char* url;
    std::optional<std::string> expected;  // journal entry of the registration that opened it
  } cases[] = {
      {"https://Host/abc", "long.open:https://Host/abc type=2"},
      {"https://host/a", "short.open:https://host/a type=2"},
      {"https://host/path#Frag", "fragment.open:https://host/path#Frag type=2"},
      {"https://meet.zintra.com/abc-defg-hij", "meeting.open:https://meet.zintra.com/abc-defg-hij type=2"},
      {"ZintraMeet:join?c=1", "meeting.open:ZintraMeet:join?c=1 type=2"},
      {"https://host/path#frag", std::nullopt},
      {"https://other.com/x", std::nullopt},
      {"mailto:a@b.c", std::nullopt},
  };
  for (const auto& c : cases) {
    host.journal->clear();
    bool taken = router->requestOpenURL(URL{c.url}, record());
    EXPECT_EQ(taken, c.expected.has_value()) << c.url;
    if (c.expected) {
      EXPECT_TRUE(journalHas(*c.expected)) << c.url;
    }
  }
}

TEST_F(AppRouterTest, HuidIsStrippedAndPicksTheAccountItNames) {
  host.accounts->addAccount("u2", "two@example.com", true);
  host.sso->addIdentity("u2", "abc");
  makeRouter();

  ASSERT_TRUE(router->requestOpenURL(URL{"https://meet.zintra.com/x?HUID=abc&x=1"}, record()));
  EXPECT_EQ(*host.journal, (Journal{"perf.followLink:4", "perf.switchState:1", "accounts.setForeground:u2",
                                    "navigation.closeModals:animated=0",
                                    "meeting.open:https://meet.zintra.com/x?x=1 type=2"}));
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].status, QEMLinkRouterRequestFulfillmentStatusFulfilledByGuest);

  host.journal->clear();
  ASSERT_TRUE(router->requestOpenURL(URL{"https://meet.zintra.com/y?huid=unknown"}, record()));
  // No identity matches: the foreground account stays, the URL loses its query.
  EXPECT_EQ(*host.journal, (Journal{"perf.followLink:4", "navigation.closeModals:animated=0",
                                    "meeting.open:https://meet.zintra.com/y type=2"}));
}

TEST_F(AppRouterTest, OpenURLFromTheSystemMarksThePendingActionAndTheLinkSource) {
  makeRouter();
  platform::app::Dictionary options{{kQEMOpenURLOptionsSourceApplicationKey, std::any(std::string("com.mail"))}};
  EXPECT_TRUE(router->openURL(application, URL{"https://meet.zintra.com/a?huid=zz"}, options));
  EXPECT_EQ(host.appState->pendingActions, 1);
  ASSERT_TRUE(meeting->lastLinkSource);
  EXPECT_EQ(meeting->lastLinkSource->type(), QEMLinkSourceTypeExternalWithHashedUserID);
  EXPECT_EQ(meeting->lastLinkSource->options()->at(QEMLinkSourceOptionsSourceApplicationKey), "com.mail");

  EXPECT_TRUE(router->openURL(application, URL{"https://meet.zintra.com/a"}, {}));
  EXPECT_EQ(meeting->lastLinkSource->type(), QEMLinkSourceTypeExternal);
  EXPECT_TRUE(meeting->lastLinkSource->options()->empty());
}

TEST_F(AppRouterTest, ForcedUpdateRefusesAllButSignInCallbacks) {
  host.upgrade->forceUpdate = true;
  makeRouter();
  EXPECT_FALSE(router->openURL(application, URL{"https://meet.zintra.com/a"}, {}));
  EXPECT_TRUE(router->openURL(application, URL{"https://accounts.zintra.com/signin?x"}, {}));
  EXPECT_FALSE(router->continueUserActivity(application, UserActivity{"com.zintra.call", "", {}}, nullptr));
  EXPECT_FALSE(journalHas("meeting.open:https://meet.zintra.com/a type=1"));
}

TEST_F(AppRouterTest, TieBreakAsksClaimantsOnlyWhenSeveralClaim) {
  makeRouter();
  ASSERT_TRUE(router->requestOpenURL(URL{"https://meet.zintra.com/a"}, record()));
  EXPECT_EQ(meeting->canOpenQuestions, 0);

  auto other = addRegistration("links", {{"meet.zintra.com/", 4}});
  makeRouter();
  {
    QEMTestLogLines log;
    host.journal->clear();
    EXPECT_TRUE(router->requestOpenURL(URL{"https://meet.zintra.com/b"}, record()));
    EXPECT_TRUE(log.contains("Only one guestService can process https://meet.zintra.com/b URL at once.",
                             EUKLogLevelFault));
    EXPECT_EQ(meeting->canOpenQuestions, 1);
    EXPECT_EQ(other->canOpenQuestions, 1);
  }
  meeting->canOpen = false;
  host.journal->clear();
  EXPECT_TRUE(router->requestOpenURL(URL{"https://meet.zintra.com/c"}, record()));
  EXPECT_TRUE(journalHas("links.open:https://meet.zintra.com/c type=2"));

  other->canOpen = false;
  EXPECT_FALSE(router->requestOpenURL(URL{"https://meet.zintra.com/d"}, record()));
}

TEST_F(AppRouterTest, AThirdClaimOfOneIdentifierIsReported) {
  addRegistration("two", {{"meet.zintra.com/", 4}});
  addRegistration("three", {{"meet.zintra.com/", 4}});
  QEMTestLogLines log;
  makeRouter();
  EXPECT_TRUE(log.contains(
      "Maximum two guest apps may register a given identifier, but 3 guests are attempting to register "
      "<meet.zintra.com/>",
      EUKLogLevelFault));
  EXPECT_EQ(router->URLMap().at("meet.zintra.com/").size(), 3u);
}

TEST_F(AppRouterTest, CompletionsReportWhatTheGuestDid) {
  makeRouter();
  meeting->opens = false;
  meeting->openError = Error("Guest", 7);
  ASSERT_TRUE(router->requestOpenURL(URL{"https://meet.zintra.com/a"}, record()));
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].status, QEMLinkRouterRequestFulfillmentStatusFailed);
  ASSERT_TRUE(outcomes[0].error);
  EXPECT_EQ(outcomes[0].error->domain, "Guest");
  EXPECT_EQ(outcomes[0].error->code, 7);
  EXPECT_TRUE(journalHas("perf.failedFromTab:3"));

  // Contract breaches are reported; the status follows the answer.
  QEMTestLogLines log;
  meeting->openError.reset();
  ASSERT_TRUE(router->requestOpenURL(URL{"https://meet.zintra.com/b"}, record()));
  EXPECT_EQ(outcomes[1].status, QEMLinkRouterRequestFulfillmentStatusFailed);
  EXPECT_FALSE(outcomes[1].error);
  EXPECT_TRUE(log.contains("Error must be set if a Guest fails to open an URL", EUKLogLevelFault));

  meeting->opens = true;
  meeting->openError = Error("Guest", 8);
  ASSERT_TRUE(router->requestOpenURL(URL{"https://meet.zintra.com/c"}, record()));
  EXPECT_EQ(outcomes[2].status, QEMLinkRouterRequestFulfillmentStatusFulfilledByGuest);
  EXPECT_FALSE(outcomes[2].error);
  EXPECT_TRUE(log.contains("Error must not be set if a Guest succeeds in opening a URL", EUKLogLevelFault));
}

TEST_F(AppRouterTest, FailedSystemOpenIsLoggedAtErrorLevel) {
  makeRouter();
  meeting->opens = false;
  meeting->openError = Error("Guest", 7);
  QEMTestLogLines log;
  EXPECT_TRUE(router->openURL(application, URL{"https://meet.zintra.com/a"}, {}));
  EXPECT_TRUE(log.contains("AppRouter failed to open URL=https://meet.zintra.com/a, with error=", EUKLogLevelError));
}

TEST_F(AppRouterTest, WithoutAnAccountTheRequestWaitsForTheFirstSignIn) {
  host.accounts->all.clear();
  host.accounts->activeIDs.clear();
  host.accounts->foregroundID.reset();
  makeRouter();

  ASSERT_TRUE(router->requestOpenURL(URL{"https://meet.zintra.com/first"}, record()));
  ASSERT_TRUE(router->requestOpenURL(URL{"https://meet.zintra.com/second"}, record()));
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(outcomes.empty());
  EXPECT_TRUE(manager->hasPostFirstLoginAction());

  host.tabBar->selected = QEMHostTabMail;
  host.accounts->signInFirstAccount("u9");
  EXPECT_TRUE(outcomes.empty());  // deferred to the host main queue
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(journalHas("meeting.open:https://meet.zintra.com/first type=2"));
  EXPECT_TRUE(journalHas("meeting.open:https://meet.zintra.com/second type=2"));
  // The calls guest closes modal screens but keeps the selected tab.
  EXPECT_TRUE(journalHas("navigation.closeModals:animated=0"));
  EXPECT_FALSE(journalHas("tab.switch:3"));
  EXPECT_FALSE(manager->hasPostFirstLoginAction());
}

TEST_F(AppRouterTest, DisabledCallsGuestIsEnabledOnlyWithAppToggling) {
  host.availabilityFor("u1")->enabledApps = {1, 2};
  makeRouter();
  EXPECT_FALSE(router->requestOpenURL(URL{"https://meet.zintra.com/a"}, record()));
  EXPECT_FALSE(journalHas("startUpGuestApps"));

  host.deviceStable->appToggling = true;
  host.appScoped->runsStartup = false;
  EXPECT_FALSE(router->requestOpenURL(URL{"https://meet.zintra.com/a"}, record()));
  EXPECT_TRUE(journalHas("availability.temporarilyAllow:3"));
  EXPECT_TRUE(journalHas("startUpGuestApps"));
  EXPECT_TRUE(system->opened.empty());  // no trampoline for the calls guest

  host.startUp->onStartUp = [this] { host.availabilityFor("u1")->enabledApps.insert(3); };
  EXPECT_TRUE(router->requestOpenURL(URL{"https://meet.zintra.com/a"}, record()));
  EXPECT_TRUE(journalHas("meeting.open:https://meet.zintra.com/a type=2"));
}

TEST_F(AppRouterTest, ChatTrampolineBouncesToTheStorePageWhenTheChatAppIsMissing) {
  auto chat = addRegistration("chat", {{"chat.zintra.com/", 1}});
  host.availabilityFor("u1")->enabledApps = {1, 3};
  makeRouter(std::make_shared<QEMAppRouterServiceImplOptions>(false, true, -1));

  ASSERT_TRUE(router->requestOpenURL(URL{"https://Chat.Zintra.com/room/1"}, record()));
  ASSERT_EQ(system->opened.size(), 1u);
  EXPECT_EQ(system->opened[0].first.absoluteString, QEMAppRouterTrampolineSettings{}.chatAppStoreURL);
  EXPECT_TRUE(std::any_cast<bool>(system->opened[0].second.at(kQEMAppRouterServiceUIApplicationOpenURLBypass)));
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].status, QEMLinkRouterRequestFulfillmentStatusFulfilledExternally);

  system->opens = false;
  ASSERT_TRUE(router->requestOpenURL(URL{"https://chat.zintra.com/room/2"}, record()));
  EXPECT_EQ(outcomes[1].status, QEMLinkRouterRequestFulfillmentStatusFailed);

  // An installed chat app opens the link itself: the router does not take it.
  system->installedSchemes.insert(QEMAppRouterTrampolineSettings{}.chatAppSchemeURL);
  EXPECT_FALSE(router->requestOpenURL(URL{"https://chat.zintra.com/room/3"}, record()));
  EXPECT_FALSE(journalHas("chat.open:https://chat.zintra.com/room/3 type=2"));
}

TEST_F(AppRouterTest, RequestForAnAccountRoutesTheURLAsItIs) {
  host.accounts->addAccount("u2", "two@example.com", true);
  makeRouter();
  ASSERT_TRUE(router->requestOpenURL(URL{"https://meet.zintra.com/a?huid=x"}, accountID("u2"), record()));
  EXPECT_TRUE(journalHas("accounts.setForeground:u2"));
  EXPECT_TRUE(journalHas("meeting.open:https://meet.zintra.com/a?huid=x type=2"));
}

TEST_F(AppRouterTest, UserActivitiesAreRoutedByTypeThenIntentClass) {
  meeting->activityTypes = {{"com.zintra.meet.join", 4}};
  meeting->intentClasses = {{"StartCallIntent", 4}};
  makeRouter();

  EXPECT_TRUE(router->willContinueUserActivityWithType(application, "anything"));
  EXPECT_TRUE(router->continueUserActivity(application, UserActivity{"com.zintra.meet.join", "", {}}, nullptr));
  EXPECT_TRUE(journalHas("meeting.continue:com.zintra.meet.join"));

  UserActivity intent{"other.type", "", {{kQEMUserActivityIntentClassNameKey, std::any(std::string("StartCallIntent"))}}};
  EXPECT_TRUE(router->continueUserActivity(application, intent, nullptr));
  EXPECT_TRUE(journalHas("meeting.continue:other.type"));
  EXPECT_FALSE(router->continueUserActivity(application, UserActivity{"unclaimed", "", {}}, nullptr));

  QEMTestLogLines log;
  meeting->continues = false;
  EXPECT_TRUE(router->continueUserActivity(application, UserActivity{"com.zintra.meet.join", "", {}}, nullptr));
  EXPECT_TRUE(log.contains("Guests must handle UserActivity's they have registered to handle", EUKLogLevelFault));
}

TEST_F(AppRouterTest, WebBrowsingActivitiesOpenTheirPage) {
  makeRouter();
  QEMTestLogLines log;
  EXPECT_FALSE(router->continueUserActivity(application, UserActivity{kQEMUserActivityTypeBrowsingWeb, "", {}}, nullptr));
  EXPECT_TRUE(log.contains("NSUserActivityTypeBrowsingWeb is specified to always contain a webpageURL", EUKLogLevelFault));

  EXPECT_TRUE(router->continueUserActivity(
      application, UserActivity{kQEMUserActivityTypeBrowsingWeb, "https://meet.zintra.com/w", {}}, nullptr));
  EXPECT_EQ(meeting->lastLinkSource->type(), QEMLinkSourceTypeExternal);
  EXPECT_EQ(host.appState->pendingActions, 3);  // the activity call and the open-URL call it makes
}

}  // namespace
