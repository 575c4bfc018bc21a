#include <gtest/gtest.h>

#include <map>

#include "qem/Services/HostDependencies/QEMAccountsTestFakes.h"
#include "app/PubSub/PHSBroadcast.h"
#include "app/PubSub/PHSChannel.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Label.h"
#include "qem/Services/RootUI/QEMRootUIServiceImpl.h"
#include "qem/Services/RootUI/QEMWelcomeUIServiceImpl.h"

namespace {

using platform::dispatch::MainRunLoop;
using platform::ui::View;
using platform::ui::ViewController;

ViewController::Ptr screen(const std::string& identifier) {
  auto controller = std::make_shared<ViewController>();
  auto view = View::create();
  view->setAccessibilityIdentifier(identifier);
  controller->setView(view);
  return controller;
}

class FakeUpgrade : public QEMHostUpgradeService {
 public:
  bool shouldForceUpdateAppFromExperiment() const override { return forceUpdate; }
  bool shouldForceUpgradeCallsFromExperiment() const override { return false; }
  void subscribeToForceUpdateValueChanges(std::shared_ptr<PHSChannel> channel) override { channels.push_back(channel); }
  ViewController::Ptr hardBrickingVCForTab(int64_t tab, bool showAppBar) override {
    askedTab = tab;
    askedShowAppBar = showAppBar;
    return screen("upgrade");
  }
  void change(bool force) {
    forceUpdate = force;
    for (auto& channel : channels) channel->send(PHSMessage());
  }
  bool forceUpdate = false;
  int64_t askedTab = -1;
  bool askedShowAppBar = true;
  std::vector<std::shared_ptr<PHSChannel>> channels;
};

// Publishes its controller the way the tab bar does: at once on subscription,
// then at every rebuild.
class FakeTabBar : public QEMHostTabBarProtectedService {
 public:
  void publish(ViewController::Ptr controller) {
    current = std::move(controller);
    for (auto& channel : channels) channel->send(PHSMessage(current));
  }
  ViewController::Ptr viewController() override { return current; }
  void subscribeToViewControllerChangesWithChannel(const std::shared_ptr<PHSChannel>& channel) override {
    channels.push_back(channel);
    channel->send(PHSMessage(current));
  }
  void subscribeToUserTappedTabWithChannel(const std::shared_ptr<PHSChannel>&) override {}
  int64_t guestAppIdentifierForSelectedTab() const override { return -1; }
  void switchToTab(int64_t) override {}
  int64_t selectedTab() const override { return 4; }
  ViewController::Ptr surveyPresenterViewController() const override { return nullptr; }
  platform::ui::TabBarController::Ptr tabBarNavigationController() const override { return nullptr; }
  std::shared_ptr<platform::ui::TabBar> tabBarNavigationView() const override { return nullptr; }
  std::shared_ptr<View> tabViewForTab(int64_t) const override { return nullptr; }
  void hideBottomNavigationBar() override {}
  void showBottomNavigationBar() override {}
  void showBottomNavigationBarIfScrollViewReachedBottom(platform::ui::ScrollView&) override {}
  void forceHideBottomNavigationBarAnimated(bool) override {}
  void forceShowBottomNavigationBarAnimated(bool) override {}
  bool isBottomNavigationBarVisible() const override { return true; }
  bool isHideOnScrollEnabled() const override { return false; }
  void setHideOnScrollEnabled(bool) override {}
  int64_t numberOfTabsRendered() const override { return current ? 1 : 0; }

  ViewController::Ptr current;
  std::vector<std::shared_ptr<PHSChannel>> channels;
};

class FakeAccounts : public qem_host_test::AccountsServiceDefaults<> {
 public:
  std::vector<OIVAccountRef> activeAccounts() const override { return foreground; }
  std::vector<OIVAccountRef> foregroundAccounts() const override { return foreground; }
  void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) override {
    channels.push_back(channel);
  }
  void signIn(const std::string& id) {
    foreground = {qem_host_test::makeAccount(EUKTumoAccountID::accountIDWithTumoID(id), "Ada")};
    for (auto& channel : channels) {
      channel->send(PHSMessage(OIVAccountListUpdatedEvent::foregroundAccountsChangedEventWithAccounts(foreground)));
    }
  }
  std::vector<OIVAccountRef> foreground;
  std::vector<std::shared_ptr<PHSChannel>> channels;
};

class FakeFirstRun : public QEMFirstUserExperienceService {
 public:
  bool firstUserExperienceExternallyDisabled() const override { return false; }
  void disableFirstUserExperience() override {}
  bool shouldShowFirstUserExperience() override { return due; }
  ViewController::Ptr firstUserExperienceViewControllerUsingChannel(std::shared_ptr<PHSChannel> channel) override {
    done = channel;
    return screen("first-run");
  }
  // What the screen does once the permissions are decided.
  void finish() {
    due = false;
    done->send(PHSMessage());
  }
  bool due = false;
  std::shared_ptr<PHSChannel> done;
};

class RootUITest : public ::testing::Test {
 protected:
  std::shared_ptr<QEMRootUIServiceImpl> makeService(bool withTabBar = true) {
    QEMRootUIServiceImplDeps deps;
    deps.hostUpgradeService = [this] { return upgrade_; };
    deps.tabBarService = [this, withTabBar]() -> std::shared_ptr<QEMHostTabBarProtectedService> {
      return withTabBar ? tabBar_ : nullptr;
    };
    deps.accountsService = [this] { return accounts_; };
    deps.firstUserExperienceService = [this](const SRLScopeTagRef& account) -> std::shared_ptr<QEMFirstUserExperienceService> {
      lastFirstRunAccount_ = account;
      return firstRun_;
    };
    auto welcomeOptions = std::make_shared<QEMWelcomeOptions>();
    welcomeOptions->title = "Orvanda";
    welcomeOptions->guestUserTitle = "Use without an account";
    deps.welcomeUIService = [welcome = std::make_shared<QEMWelcomeUIServiceImpl>(welcomeOptions)] { return welcome; };
    deps.makeWindow = [] { return platform::ui::Window::create(platform::ui::Rect{0, 0, 400, 800}); };
    return std::make_shared<QEMRootUIServiceImpl>(deps, std::make_shared<QEMRootUIServiceImplOptions>());
  }

  static std::string rootIdentifier(const QEMRootUIServiceImpl& service) {
    auto window = service.window();
    if (!window || !window->rootViewController()) return "";
    return window->rootViewController()->view()->accessibilityIdentifier();
  }

  std::shared_ptr<FakeUpgrade> upgrade_ = std::make_shared<FakeUpgrade>();
  std::shared_ptr<FakeTabBar> tabBar_ = std::make_shared<FakeTabBar>();
  std::shared_ptr<FakeAccounts> accounts_ = std::make_shared<FakeAccounts>();
  std::shared_ptr<FakeFirstRun> firstRun_ = std::make_shared<FakeFirstRun>();
  SRLScopeTagRef lastFirstRunAccount_;
};

TEST_F(RootUITest, FirstScreenFollowsTheStartUpRules) {
  struct Case {
    const char* name;
    bool forceUpdate;
    bool tabBarContent;
    bool foregroundAccount;
    bool firstRunDue;
    const char* expected;
    QEMRootScreen screen;
  };
  const Case cases[] = {
      {"fresh start", false, false, false, false, kQEMWelcomeViewAccessibilityIdentifier, QEMRootScreen::Welcome},
      {"forced upgrade wins", true, true, true, true, "upgrade", QEMRootScreen::ForcedUpgrade},
      {"signed in, first run due", false, true, true, true, "first-run", QEMRootScreen::FirstUserExperience},
      {"signed in", false, true, true, false, "tabs", QEMRootScreen::TabBar},
      {"account but no tab", false, false, true, false, kQEMWelcomeViewAccessibilityIdentifier, QEMRootScreen::Welcome},
      {"tabs without account", false, true, false, false, kQEMWelcomeViewAccessibilityIdentifier, QEMRootScreen::Welcome},
  };
  for (const Case& c : cases) {
    upgrade_ = std::make_shared<FakeUpgrade>();
    tabBar_ = std::make_shared<FakeTabBar>();
    accounts_ = std::make_shared<FakeAccounts>();
    firstRun_ = std::make_shared<FakeFirstRun>();
    upgrade_->forceUpdate = c.forceUpdate;
    if (c.tabBarContent) tabBar_->current = screen("tabs");
    if (c.foregroundAccount) accounts_->foreground = {qem_host_test::makeAccount(EUKTumoAccountID::accountIDWithTumoID("1"), "Ada")};
    firstRun_->due = c.firstRunDue;

    auto service = makeService();
    service->configureKeyWindow();
    EXPECT_EQ(rootIdentifier(*service), c.expected) << c.name;
    EXPECT_EQ(service->currentScreen(), c.screen) << c.name;
    EXPECT_TRUE(service->window()->isKeyWindow()) << c.name;
    EXPECT_TRUE(service->window()->isVisible()) << c.name;
    if (c.forceUpdate) {
      EXPECT_EQ(upgrade_->askedTab, QEMHostTabNone);
      EXPECT_FALSE(upgrade_->askedShowAppBar);
    }
  }
}

TEST_F(RootUITest, WelcomeScreenShowsTheBuildTitleSignInAndGuestEntry) {
  auto service = makeService(/*withTabBar=*/false);
  service->configureKeyWindow();
  auto root = service->window()->rootViewController()->view();
  std::map<std::string, std::string> texts;
  for (const auto& child : root->subviews()) {
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(child)) texts[label->accessibilityIdentifier()] = label->text();
  }
  EXPECT_EQ(texts[kQEMWelcomeTitleAccessibilityIdentifier], "Orvanda");
  EXPECT_EQ(texts[kQEMWelcomeSignInAccessibilityIdentifier], "Sign in");
  EXPECT_EQ(texts[kQEMWelcomeGuestAccessibilityIdentifier], "Use without an account");
  EXPECT_EQ(service->currentScreen(), QEMRootScreen::Welcome);
}

TEST_F(RootUITest, ChoiceIsMadeAgainOnSignInFirstRunEndAndUpgradeChanges) {
  firstRun_->due = true;
  auto service = makeService();
  service->configureKeyWindow();
  auto welcome = service->window()->rootViewController();
  ASSERT_EQ(service->currentScreen(), QEMRootScreen::Welcome);

  // A repeated choice keeps the welcome screen it shows.
  service->updateRootViewController();
  EXPECT_EQ(service->window()->rootViewController(), welcome);

  // Sign-in: the account list changes and the tab bar publishes its root.
  accounts_->signIn("42");
  tabBar_->publish(screen("tabs"));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(rootIdentifier(*service), "first-run");
  ASSERT_NE(lastFirstRunAccount_, nullptr);
  EXPECT_TRUE(lastFirstRunAccount_->isEqual(*EUKTumoAccountID::accountIDWithTumoID("42")));

  firstRun_->finish();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(rootIdentifier(*service), "tabs");

  upgrade_->change(true);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(rootIdentifier(*service), "upgrade");
  upgrade_->change(false);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(rootIdentifier(*service), "tabs");

  // Signing out: the tab bar publishes nothing and the welcome screen returns.
  accounts_->foreground.clear();
  tabBar_->publish(nullptr);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(rootIdentifier(*service), kQEMWelcomeViewAccessibilityIdentifier);
}

TEST_F(RootUITest, SecondConfigurationKeepsTheFirstWindow) {
  auto service = makeService();
  service->configureKeyWindow();
  auto window = service->window();
  service->configureKeyWindow();
  EXPECT_EQ(service->window(), window);
  EXPECT_EQ(tabBar_->channels.size(), 1u);
}

}  // namespace
