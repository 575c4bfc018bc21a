#include "qem/Services/AppRouter/QEMAppRouterGuestManagerImpl.h"

#include <gtest/gtest.h>

#include "app/Logging/EUKLogLevel.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "qem/Libraries/FileKit/QEMTestLogLines.h"
#include "qem/Services/AppRouter/QEMAppRouterTestFakes.h"
#include "qem/Services/AppRouter/QEMAppRouterUI.h"
#include "qem/Services/AppRouter/QEMLinkRouterServiceStrings.h"

using namespace qem_router_test;
using platform::app::URL;
using platform::app::UserActivity;
using platform::dispatch::MainRunLoop;
using platform::ui::AlertController;

namespace {

class RecordingLogger : public qem_eventlog_deps::YIQBramwispLogger {
 public:
  void logCounters(std::shared_ptr<qem_eventlog_deps::YIQBramwispCounters> counters) override { logged.push_back(counters); }
  std::vector<std::shared_ptr<qem_eventlog_deps::YIQBramwispCounters>> logged;
};

class FakeLoggerProvider : public qem_eventlog_deps::YIQBramwispLoggerProvider {
 public:
  std::shared_ptr<qem_eventlog_deps::YIQBramwispLogger> loggerWithLogSource(int32_t logSource) override {
    sources.push_back(logSource);
    return logger;
  }
  std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
  std::vector<int32_t> sources;
};

class FakeSiriReceiver : public WIVSiriReceiver {
 public:
  bool isSiriUserActivity(const UserActivity& activity, bool) override { return activity.activityType == "siri"; }
};

class GuestManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.accounts->addAccount("u1", "one@example.com", true);
    host.accounts->addAccount("u2", "two@example.com", false);
    host.accounts->setForeground("u1");
    window = platform::ui::Window::create();
    window->setRootViewController(std::make_shared<platform::ui::ViewController>());
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    MainRunLoop::runUntilIdle();
    window->hide();
  }

  void makeManager(std::shared_ptr<const QEMAppRouterServiceImplOptions> options = nullptr,
                   std::shared_ptr<QEMAppRouterGuestManagerDependencies> deps = nullptr) {
    manager = QEMAppRouterGuestManagerImpl::create(deps ? deps : host.guestManagerDependencies(), options);
  }

  // The dialog the manager presented, once its presentation has finished.
  std::shared_ptr<AlertController> presentedAlert() {
    MainRunLoop::runUntilIdle();
    return std::dynamic_pointer_cast<AlertController>(QEMAppRouterUI::topViewController());
  }

  bool journalHas(const std::string& entry) const {
    return std::find(host.journal->begin(), host.journal->end(), entry) != host.journal->end();
  }

  FakeHost host;
  platform::ui::Window::Ptr window;
  std::shared_ptr<QEMAppRouterGuestManagerImpl> manager;
  int completions = 0;
  std::function<void()> countCompletion = [this] { ++completions; };
};

TEST_F(GuestManagerTest, GuestsMapToTheirAvailabilityAndTab) {
  makeManager();
  // Tasks (3) is a chat-guest app shown on the groups tab.
  host.availabilityFor("u1")->enabledApps = {2};
  manager->switchToGuest(3, nullptr, countCompletion);
  EXPECT_EQ(*host.journal, (Journal{"perf.switchState:0", "navigation.closeModals:animated=0", "tab.switch:2"}));
  EXPECT_EQ(completions, 1);

  // Not enabled: reported, and the completion never runs.
  host.journal->clear();
  host.availabilityFor("u1")->enabledApps = {1, 3};
  QEMTestLogLines log;
  manager->switchToGuest(3, nullptr, countCompletion);
  EXPECT_TRUE(log.contains("Target guest 3 is not enabled for account (null).", EUKLogLevelFault));
  EXPECT_TRUE(host.journal->empty());
  EXPECT_EQ(completions, 1);
}

TEST_F(GuestManagerTest, CallsGuestOnlyClosesModalsWhenAnotherTabIsSelected) {
  makeManager();
  EXPECT_TRUE(manager->navigateToGuest(4, URL{"https://meet.zintra.com/a"}, nullptr,
                                       QEMLinkSource::linkSourceWithType(QEMLinkSourceTypeInApp), countCompletion));
  EXPECT_EQ(*host.journal, (Journal{"navigation.closeModals:animated=0"}));
  EXPECT_EQ(completions, 1);

  host.journal->clear();
  host.tabBar->selected = QEMHostTabCalls;
  manager->navigateToGuest(4, URL{"https://meet.zintra.com/b"}, nullptr,
                           QEMLinkSource::linkSourceWithType(QEMLinkSourceTypeInApp), countCompletion);
  EXPECT_TRUE(host.journal->empty());
  EXPECT_EQ(host.migration->steps, (std::vector<int32_t>{1, 1}));
}

TEST_F(GuestManagerTest, GuestUnavailableAfterAccountSwitchShowsTheAlertAndDropsTheInput) {
  host.accounts->activeIDs.insert("u2");
  host.availabilityFor("u2")->enabledApps = {1, 3};
  makeManager();
  EXPECT_TRUE(manager->navigateToGuest(1, URL{"https://chat.zintra.com/x"}, accountID("u2"),
                                       QEMLinkSource::linkSourceWithType(QEMLinkSourceTypeInApp), countCompletion));
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(journalHas("accounts.setForeground:u2"));
  ASSERT_EQ(host.navigation->shown.size(), 1u);
  auto alert = std::dynamic_pointer_cast<AlertController>(host.navigation->shown[0]);
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), QEMLinkRouterServiceLocalizedString(kQEMLinkRouterServiceGuestDisabledForUserTitle));
  EXPECT_EQ(alert->message(), QEMLinkRouterServiceLocalizedString(kQEMLinkRouterServiceGuestDisabledForUserMessage));
  ASSERT_EQ(alert->actions().size(), 1u);
  EXPECT_EQ(alert->actions()[0]->title(), "OK");
  EXPECT_TRUE(journalHas("navigation.show:modal=1"));
}

TEST_F(GuestManagerTest, UnknownAccountIdInASwitchIsReported) {
  makeManager();
  QEMTestLogLines log;
  manager->navigateToGuest(4, URL{"https://meet.zintra.com/a"}, accountID("ghost"),
                           QEMLinkSource::linkSourceWithType(QEMLinkSourceTypeInApp), countCompletion);
  EXPECT_TRUE(log.contains("Account ID must always point to a valid account", EUKLogLevelFault));
  EXPECT_EQ(completions, 0);
}

TEST_F(GuestManagerTest, InactiveAccountOfAnActivityIsActivatedAfterApproval) {
  makeManager();
  UserActivity activity{"com.zintra.meet.join", "", {}};
  EXPECT_TRUE(manager->navigateToGuest(4, activity, std::string("two@example.com"), countCompletion));

  auto alert = presentedAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Use this account in Orvanda?");
  EXPECT_FALSE(alert->dismissesOnBackgroundTap());
  ASSERT_EQ(alert->actions().size(), 2u);
  EXPECT_EQ(alert->actions()[0]->accessibilityIdentifier(), kQEMAppRouterUIActivateButton);
  EXPECT_EQ(alert->actions()[1]->accessibilityIdentifier(), kQEMAppRouterUICancelButton);
  ASSERT_TRUE(alert->accessoryView());
  ASSERT_EQ(alert->accessoryView()->subviews().size(), 2u);
  auto name = std::dynamic_pointer_cast<platform::ui::Label>(alert->accessoryView()->subviews()[0]);
  auto email = std::dynamic_pointer_cast<platform::ui::Label>(alert->accessoryView()->subviews()[1]);
  EXPECT_EQ(name->text(), "Name u2");
  EXPECT_EQ(email->text(), "two@example.com");

  ASSERT_TRUE(alert->tapAction(alert->actions()[0]));
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(journalHas("perf.switchState:2"));
  EXPECT_TRUE(journalHas("accounts.activate:u2"));

  // A failed activation asks again, in the retry form.
  host.accounts->finishActivation(false);
  auto retry = presentedAlert();
  ASSERT_TRUE(retry);
  EXPECT_NE(retry, alert);
  EXPECT_EQ(retry->title(), "Couldn't use this account in Orvanda. Try again?");
  ASSERT_TRUE(retry->tapAction(retry->actions()[0]));
  MainRunLoop::runUntilIdle();
  host.accounts->finishActivation(true);
  MainRunLoop::runUntilIdle();

  EXPECT_TRUE(journalHas("fue.disabled"));
  EXPECT_TRUE(journalHas("accounts.setForeground:u2"));
  EXPECT_EQ(completions, 1);
  // Retries are not told to the migration logger again.
  EXPECT_EQ(host.migration->steps, (std::vector<int32_t>{5, 6, 8, 7}));
}

TEST_F(GuestManagerTest, DecliningActivationDropsTheActivity) {
  makeManager();
  manager->navigateToGuest(4, UserActivity{"t", "", {}}, std::string("u2"), countCompletion);
  auto alert = presentedAlert();
  ASSERT_TRUE(alert);
  ASSERT_TRUE(alert->tapAction(alert->actions()[1]));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(journalHas("accounts.setForeground:u2"));
  EXPECT_EQ(host.migration->steps, (std::vector<int32_t>{5, 2}));
}

TEST_F(GuestManagerTest, ActivityForAnUnknownAccountShowsTheMissingAccountDialog) {
  makeManager();
  EXPECT_TRUE(manager->navigateToGuest(0, UserActivity{"t", "", {}}, std::string("nobody@x.com"), countCompletion));
  auto alert = presentedAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "nobody@x.com isn't signed in on this device.");
  EXPECT_EQ(alert->actions()[0]->accessibilityIdentifier(), kQEMAppRouterUIManageAccountsButton);
  EXPECT_EQ(alert->actions()[1]->accessibilityIdentifier(), kQEMAppRouterUIOkButton);
  ASSERT_TRUE(alert->tapAction(alert->actions()[0]));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(host.accountsUI->selections, 1);
  EXPECT_EQ(completions, 0);

  manager->navigateToGuest(4, UserActivity{"t", "", {}}, std::string("nobody@x.com"), countCompletion);
  auto other = presentedAlert();
  ASSERT_TRUE(other);
  EXPECT_EQ(other->message(), QEMLinkRouterServiceLocalizedString(kQEMLinkRouterServiceUnknownAccountEmailTitle));
}

TEST_F(GuestManagerTest, ActivityForADisabledGuestIsRefused) {
  host.availabilityFor("u1")->enabledApps = {1, 2};
  makeManager();
  QEMTestLogLines log;
  EXPECT_FALSE(manager->navigateToGuest(4, UserActivity{"t", "", {}}, std::nullopt, countCompletion));
  EXPECT_TRUE(log.contains("Guest produced invalid UserActivity.", EUKLogLevelFault));

  // With app toggling the meeting guest is started for it.
  host.deviceStable->appToggling = true;
  host.appScoped->runsStartup = false;
  host.startUp->onStartUp = [this] { host.availabilityFor("u1")->enabledApps.insert(3); };
  EXPECT_TRUE(manager->navigateToGuest(4, UserActivity{"t", "", {}}, std::nullopt, countCompletion));
  EXPECT_EQ(completions, 1);
}

TEST_F(GuestManagerTest, SiriActivitiesAreCountedWhenTheCounterHasALogSource) {
  auto provider = std::make_shared<FakeLoggerProvider>();
  auto deps = host.guestManagerDependencies();
  deps->bramwispLoggerProviderInjector = [provider](const SRLScopeTagRef& tag) {
    EXPECT_TRUE(std::dynamic_pointer_cast<const EUKAccountID>(tag)->isNoAccountID());
    return provider;
  };
  deps->siriReceiverInjector = [] { return std::make_shared<FakeSiriReceiver>(); };
  makeManager(std::make_shared<QEMAppRouterServiceImplOptions>(false, false, 77), deps);
  EXPECT_EQ(provider->sources, (std::vector<int32_t>{77}));

  manager->navigateToGuest(4, UserActivity{"siri", "", {}}, std::nullopt, countCompletion);
  manager->navigateToGuest(4, UserActivity{"plain", "", {}}, std::nullopt, countCompletion);
  ASSERT_EQ(provider->logger->logged.size(), 1u);
  const auto& increment = provider->logger->logged[0]->increments().at(0);
  EXPECT_EQ(increment.name, kQEMSiriShortcutsHandledCounterName);
  EXPECT_EQ(increment.amount, 1);

  // Without options the counter has no logger at all.
  makeManager(nullptr, deps);
  EXPECT_FALSE(manager->siriShortcutsCounter().bramwispLogger());
}

TEST_F(GuestManagerTest, NotifyAccountIsReadyNeedsPendingHandling) {
  makeManager();
  QEMTestLogLines log;
  EXPECT_FALSE(manager->notifyAccountIsReady(accountID("u1")));
  EXPECT_TRUE(log.contains("Must not call [QEMAppRouterService notifyAccountIsReady] unless pending action handling "
                           "is enabled.",
                           EUKLogLevelFault));
}

TEST_F(GuestManagerTest, PendingActionsWaitForTheirAccount) {
  host.accounts->activeIDs.insert("u2");
  makeManager(std::make_shared<QEMAppRouterServiceImplOptions>(true, false, -1));
  EXPECT_TRUE(host.accounts->channels.empty());  // no account-list subscription with pending handling

  manager->navigateToGuest(4, URL{"https://meet.zintra.com/a"}, accountID("u2"),
                           QEMLinkSource::linkSourceWithType(QEMLinkSourceTypeInApp), countCompletion);
  EXPECT_TRUE(journalHas("accounts.setForeground:u2"));
  EXPECT_TRUE(manager->hasPendingAction());
  EXPECT_EQ(completions, 0);

  EXPECT_TRUE(manager->notifyAccountIsReady(accountID("u2")));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(manager->hasPendingAction());
  EXPECT_FALSE(manager->notifyAccountIsReady(accountID("u2")));

  // A pending action for another account than the foreground one stays.
  manager->navigateToGuest(4, URL{"https://meet.zintra.com/b"}, accountID("u1"),
                           QEMLinkSource::linkSourceWithType(QEMLinkSourceTypeInApp), countCompletion);
  host.accounts->foregroundID = "u2";
  QEMTestLogLines log;
  EXPECT_FALSE(manager->notifyAccountIsReady(accountID("u1")));
  EXPECT_TRUE(log.contains("Received notifyAccountIsReady for unexpected account.", EUKLogLevelInfo));
  EXPECT_TRUE(manager->hasPendingAction());
}

}  // namespace
