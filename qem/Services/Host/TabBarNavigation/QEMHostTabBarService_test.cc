#include <gtest/gtest.h>

#include "app/PubSub/PHSBlockChannel.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Diagnostics.h"
#include "qem/Libraries/Async/Channel/QEMTestLogCapture.h"
#include "qem/Libraries/UI/QEMViewClientVisualElement.h"
#include "qem/Services/Host/TabBarNavigation/QEMHostTabBarNavigationUpdatedServiceImpl.h"
#include "qem/Services/Host/TabBarNavigation/QEMHostTabBarTestFakes.h"
#include "qem/Services/Host/TabBarNavigation/QEMTabBarItemBadge.h"

using namespace qem_tabbar_test;
using platform::dispatch::MainRunLoop;
using platform::ui::TabBarController;
using platform::ui::ViewController;

namespace {

class TapHandlingScreen : public QEMTestScreen, public QEMTabBarItemTapBehaviorHandler {
 public:
  void didTapCurrentTabBarItem() override { ++taps; }
  int taps = 0;
};

class KeepsBarHidden : public QEMTestScreen, public QEMTabBarVisibility {
 public:
  bool shouldKeepTabBarHiddenOnAppForeground() const override { return true; }
};

class QEMHostTabBarTest : public ::testing::Test {
 protected:
  QEMHostTabBarTest() {
    deps_->availability->account = account_;
    deps_->accounts->foreground = {qem_host_test::makeAccount(account_, "user")};
    QEMSetBreakpadUploadParameterSetter([this](const std::string& value, const std::string& key) {
      breakpad_[key] = value;
    });
  }
  ~QEMHostTabBarTest() override { QEMSetBreakpadUploadParameterSetter(nullptr); }

  void addTab(int64_t tab, bool withBadge = true) {
    deps_->tabs[tab] = std::make_shared<FakeGuestTab>("tab " + std::to_string(tab));
    if (withBadge) deps_->badges[tab] = std::make_shared<FakeBadge>();
  }
  std::shared_ptr<QEMHostTabBarNavigationUpdatedServiceImpl> start() {
    service_ = QEMHostTabBarNavigationUpdatedServiceImpl::initWithHostTabBarNavigationUpdatedServiceDependencies(
        deps_, QEMHostTabBarNavigationUpdatedServiceOptions::initWithDefaultHostTabIdentifier(QEMHostTabNone));
    service_->viewController();
    MainRunLoop::runUntilIdle();
    return service_;
  }
  std::shared_ptr<QEMTabBarItemBadge> badgeOn(int64_t tab) {
    auto view = service_->tabViewForTab(tab);
    if (!view) return nullptr;
    for (auto& subview : view->subviews()) {
      if (auto badge = std::dynamic_pointer_cast<QEMTabBarItemBadge>(subview)) return badge;
    }
    return nullptr;
  }
  size_t indexOfTab(int64_t tab) {
    auto tabs = service_->tabBarNavigationController();
    auto root = deps_->navigation->rootViewControllerForStackWithKey(tab);
    auto& vcs = tabs->viewControllers();
    return std::find(vcs.begin(), vcs.end(), root) - vcs.begin();
  }

  platform::dispatch::ScopedManualClock clock_;
  platform::ui::ScopedWarningHandler warnings_{[](const std::string&) {}};
  EUKAccountIDRef account_ = EUKTumoAccountID::accountIDWithTumoID("1");
  std::shared_ptr<FakeDeps> deps_ = std::make_shared<FakeDeps>();
  std::shared_ptr<QEMHostTabBarNavigationUpdatedServiceImpl> service_;
  std::map<std::string, std::string> breakpad_;
};

TEST_F(QEMHostTabBarTest, WithoutAForegroundAccountThereIsNothingToShow) {
  deps_->accounts->foreground.clear();
  addTab(QEMHostTabCalls);
  start();
  EXPECT_EQ(service_->viewController(), nullptr);
  std::vector<ViewController::Ptr> received;
  bool called = false;
  auto channel = PHSBlockChannel::createForMainThread([&](const PHSMessage& m) {
    called = true;
    received.push_back(std::any_cast<ViewController::Ptr>(m));
  });
  service_->subscribeToViewControllerChangesWithChannel(channel);
  EXPECT_TRUE(called);
  EXPECT_EQ(received, (std::vector<ViewController::Ptr>{nullptr}));
  EXPECT_EQ(service_->selectedTab(), QEMHostTabNone);
}

TEST_F(QEMHostTabBarTest, MeetingOnlyBuildPublishesTheCallsStackAlone) {
  addTab(QEMHostTabCalls);
  addTab(QEMHostTabMail);  // not available
  start();
  auto root = service_->viewController();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root, deps_->navigation->rootViewControllerForStackWithKey(QEMHostTabCalls));
  EXPECT_EQ(deps_->navigation->viewControllersInCurrentStack(),
            (std::vector<ViewController::Ptr>{deps_->tabs[QEMHostTabCalls]->content}));
  EXPECT_EQ(service_->tabBarNavigationController(), nullptr);
  EXPECT_EQ(service_->tabBarNavigationView(), nullptr);
  EXPECT_EQ(service_->numberOfTabsRendered(), 0);
  EXPECT_FALSE(service_->isBottomNavigationBarVisible());
  EXPECT_EQ(service_->selectedTab(), QEMHostTabCalls);
  EXPECT_EQ(service_->guestAppIdentifierForSelectedTab(), QEMGuestAppIdentifierCalls);
  EXPECT_EQ(deps_->crash->tabs, (std::vector<int64_t>{4}));
}

TEST_F(QEMHostTabBarTest, SeveralGuestsBuildABrandedBarSelectingTheFirstTab) {
  deps_->availability->enabled = {1, 2, 3};
  addTab(QEMHostTabMail);
  addTab(QEMHostTabGroups);
  addTab(QEMHostTabCalls);  // chat has no tab bar service: skipped
  start();
  auto tabs = service_->tabBarNavigationController();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(service_->viewController(), tabs);
  EXPECT_EQ(service_->numberOfTabsRendered(), 3);
  EXPECT_EQ(service_->selectedTab(), QEMHostTabMail);
  EXPECT_TRUE(service_->isBottomNavigationBarVisible());
  auto bar = service_->tabBarNavigationView();
  EXPECT_EQ(bar->barHeight(), 48);
  EXPECT_EQ(bar->titleVisibility(), platform::ui::TabBarTitleVisibility::Never);
  EXPECT_DOUBLE_EQ(bar->elevation(), 2);
  EXPECT_FALSE(bar->hasElevationDidChangeHandler());
  EXPECT_EQ(bar->selectedItemTintColor()->rgbHex(), 0x0000FFu);

  EXPECT_EQ(bar->items()[0]->accessibilityIdentifier(), "Inbox");
  EXPECT_EQ(bar->items()[1]->accessibilityIdentifier(), "Rooms");
  EXPECT_EQ(bar->items()[2]->title(), "tab 3");
  EXPECT_EQ(static_cast<const platform::ui::TabBarItem&>(*bar->items()[2]).selectedImage()->name(),
            "system_icons_vq_filled/vosk_24pt");
  EXPECT_EQ(deps_->visualElements->ids, (std::vector<int32_t>{90594, 90595, 90592}));
  auto callsView = service_->tabViewForTab(QEMHostTabCalls);
  ASSERT_NE(callsView, nullptr);
  EXPECT_EQ(huv_clientVisualElement(*callsView)->params()->visualElementID(), 90592);
  EXPECT_TRUE(huv_automaticTapInteractionsEnabled(*callsView));
  EXPECT_NE(badgeOn(QEMHostTabGroups), nullptr);
}

TEST_F(QEMHostTabBarTest, BadgesShowCappedCountsAndHideForNothingOrUnknown) {
  deps_->availability->enabled = {1, 3};
  addTab(QEMHostTabMail);
  addTab(QEMHostTabCalls);
  deps_->badges[QEMHostTabCalls]->count = 5;
  start();
  auto badge = badgeOn(QEMHostTabCalls);
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->value(), "5");
  EXPECT_EQ(service_->tabViewForTab(QEMHostTabCalls)->accessibilityValue(), "5 unread items");
  EXPECT_GE(badge->frame().width(), 18);
  EXPECT_EQ(badge->frame().height(), 18);

  struct Case {
    int64_t count;
    std::optional<std::string> shown;
    bool logs;
  } cases[] = {{0, std::nullopt, false}, {-1, std::nullopt, false}, {-2, std::nullopt, true},
               {1, "1", false},          {99, "99", false},         {100, "99+", false},
               {12345, "99+", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    QEMTestLogCapture logs;
    deps_->badges[QEMHostTabCalls]->change(c.count);
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(badge->value(), c.shown);
    EXPECT_EQ(badge->isHidden(), !c.shown.has_value());
    EXPECT_EQ(logs.contains("Received invalid badge count: " + std::to_string(c.count) + " for tab: Calls"), c.logs);
  }
  deps_->badges[QEMHostTabCalls]->change(1);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(service_->tabViewForTab(QEMHostTabCalls)->accessibilityValue(), "1 unread item");
}

TEST_F(QEMHostTabBarTest, HardBrickedButDisabledAppGetsItsBlockingTabOnly) {
  deps_->availability->enabled = {1};
  deps_->availability->bricked = {3};
  addTab(QEMHostTabMail);
  addTab(QEMHostTabCalls);
  start();
  ASSERT_EQ(service_->numberOfTabsRendered(), 2);
  auto calls = deps_->navigation->viewControllersInStackWithKey(QEMHostTabCalls);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(std::static_pointer_cast<QEMTestScreen>(calls[0])->name(), "bricked 3");
  EXPECT_EQ(badgeOn(QEMHostTabCalls), nullptr);
  EXPECT_NE(badgeOn(QEMHostTabMail), nullptr);
  EXPECT_EQ(deps_->visualElements->ids, (std::vector<int32_t>{90594}));
}

TEST_F(QEMHostTabBarTest, UserTapsSwitchStacksReportTheTapAndHandleRepeats) {
  deps_->availability->enabled = {1, 3};
  addTab(QEMHostTabMail);
  addTab(QEMHostTabCalls);
  auto handler = std::make_shared<TapHandlingScreen>();
  deps_->tabs[QEMHostTabCalls]->content = handler;
  start();
  std::vector<std::shared_ptr<const QEMTabTappedEvent>> taps;
  auto channel = PHSBlockChannel::createForMainThread(
      [&](const PHSMessage& m) { taps.push_back(std::any_cast<std::shared_ptr<const QEMTabTappedEvent>>(m)); });
  service_->subscribeToUserTappedTabWithChannel(channel);

  auto tabs = service_->tabBarNavigationController();
  ASSERT_TRUE(tabs->userDidSelectTab(indexOfTab(QEMHostTabCalls)));
  EXPECT_EQ(service_->selectedTab(), QEMHostTabCalls);
  EXPECT_EQ(deps_->navigation->currentStackKey(), QEMHostTabCalls);
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0]->previousTab(), QEMHostTabMail);
  EXPECT_EQ(taps[0]->tappedTab(), QEMHostTabCalls);
  EXPECT_EQ(taps[0]->previousTabNavStackCount(), 1u);
  EXPECT_EQ(deps_->performance->switches, (std::vector<std::vector<int64_t>>{{3, 1, 0}}));
  EXPECT_EQ(handler->taps, 0);

  // Tapped again: the top controller handles it.
  tabs->userDidSelectTab(indexOfTab(QEMHostTabCalls));
  EXPECT_EQ(handler->taps, 1);

  // A deeper stack pops to its root; a one-deep stack scrolls to the top.
  tabs->userDidSelectTab(indexOfTab(QEMHostTabMail));
  deps_->navigation->navigateToViewController(QEMTestScreen::make("detail"));
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(deps_->navigation->viewControllersInStackWithKey(QEMHostTabMail).size(), 2u);
  tabs->userDidSelectTab(indexOfTab(QEMHostTabMail));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(deps_->navigation->viewControllersInStackWithKey(QEMHostTabMail).size(), 1u);

  auto scroll = std::make_shared<platform::ui::ScrollView>();
  auto mailRoot = deps_->tabs[QEMHostTabMail]->content;
  mailRoot->view()->addSubview(scroll);
  scroll->setContentSize({100, 1000});
  scroll->setContentOffset({0, 400});
  tabs->userDidSelectTab(indexOfTab(QEMHostTabMail));
  EXPECT_EQ(scroll->contentOffset().y, -scroll->adjustedContentInset().top);
}

TEST_F(QEMHostTabBarTest, SelectedTabIsReportedToTheOlderCrashHelperWithoutCrashpad) {
  deps_->flags->crashpad = false;
  addTab(QEMHostTabCalls);
  start();
  EXPECT_EQ(breakpad_["QemSelectedTab"], "qem.calls");
  EXPECT_EQ(breakpad_["com.zintra.qem.userType"], "unknown");
  EXPECT_TRUE(deps_->crash->tabs.empty());
}

TEST_F(QEMHostTabBarTest, SwitchingToAMissingTabLogsAndStillRecordsIt) {
  QEMTestLogCapture logs;
  addTab(QEMHostTabCalls);
  start();
  service_->switchToTab(QEMHostTabChat);
  EXPECT_TRUE(logs.contains("Trying to switch to the Chat tab, but it's missing!", EUKLogLevelFault));
  EXPECT_EQ(service_->loadedTabs().count(QEMHostTabChat), 1u);
}

TEST_F(QEMHostTabBarTest, ForegroundAndAvailabilityChangesRebuildForSubscribers) {
  addTab(QEMHostTabCalls);
  start();
  std::vector<ViewController::Ptr> published;
  auto channel = PHSBlockChannel::createForMainThread(
      [&](const PHSMessage& m) { published.push_back(std::any_cast<ViewController::Ptr>(m)); });
  service_->subscribeToViewControllerChangesWithChannel(channel);
  auto first = published.back();

  QEMTestLogCapture logs;
  auto other = EUKTumoAccountID::accountIDWithTumoID("2");
  deps_->accounts->setForeground({account_, other});
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(logs.contains("Expected at most one foreground account."));
  EXPECT_EQ(published.size(), 1u);

  deps_->availability->account = other;
  deps_->accounts->setForeground({other});
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(published.size(), 2u);
  EXPECT_NE(published.back(), nullptr);
  EXPECT_NE(published.back(), first);
  EXPECT_TRUE(SRLScopeTagsEqual(service_->currentAccountID(), other));

  addTab(QEMHostTabMail);
  deps_->availability->change({1, 3}, {});
  MainRunLoop::runUntilIdle();
  ASSERT_EQ(published.size(), 3u);
  EXPECT_NE(std::dynamic_pointer_cast<TabBarController>(published.back()), nullptr);
  // The same values again change nothing.
  deps_->availability->change({1, 3}, {});
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(published.size(), 3u);

  deps_->accounts->setForeground({});
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(published.back(), nullptr);
}

TEST_F(QEMHostTabBarTest, HideOnScrollFollowsTheSettingAndTheDevice) {
  deps_->availability->enabled = {1, 3};
  addTab(QEMHostTabMail);
  addTab(QEMHostTabCalls);
  start();
  EXPECT_TRUE(service_->isHideOnScrollEnabled());
  service_->hideBottomNavigationBar();
  EXPECT_FALSE(service_->isBottomNavigationBarVisible());
  service_->showBottomNavigationBar();
  EXPECT_TRUE(service_->isBottomNavigationBarVisible());

  service_->forceHideBottomNavigationBarAnimated(false);
  EXPECT_TRUE(service_->tabBarNavigationView()->isHidden());
  service_->setHideOnScrollEnabled(false);
  EXPECT_TRUE(service_->isBottomNavigationBarVisible());
  EXPECT_FALSE(deps_->defaults->boolForKey("hide_on_scroll_state").value_or(true));
  service_->hideBottomNavigationBar();
  EXPECT_TRUE(service_->isBottomNavigationBarVisible());

  // Reaching the bottom shows the bar and settles the offset.
  service_->setHideOnScrollEnabled(true);
  service_->forceHideBottomNavigationBarAnimated(true);
  platform::ui::ScrollView scroll(platform::ui::Rect::make(0, 0, 100, 200));
  scroll.setContentSize({100, 500});
  scroll.setContentOffset({0, 350});
  service_->showBottomNavigationBarIfScrollViewReachedBottom(scroll);
  EXPECT_TRUE(service_->isBottomNavigationBarVisible());
  EXPECT_EQ(scroll.contentOffset().y, 300);
}

TEST_F(QEMHostTabBarTest, OnAPadScrollNeverHidesTheBar) {
  deps_->pad = true;
  deps_->availability->enabled = {1, 3};
  addTab(QEMHostTabMail);
  addTab(QEMHostTabCalls);
  start();
  service_->hideBottomNavigationBar();
  EXPECT_TRUE(service_->isBottomNavigationBarVisible());
}

TEST_F(QEMHostTabBarTest, ReturningToTheForegroundShowsTheBarUnlessAScreenKeepsItHidden) {
  deps_->availability->enabled = {1, 3};
  addTab(QEMHostTabMail);
  addTab(QEMHostTabCalls);
  start();
  service_->forceHideBottomNavigationBarAnimated(false);
  deps_->appState->enterForeground();
  EXPECT_TRUE(service_->isBottomNavigationBarVisible());

  auto keeper = std::make_shared<KeepsBarHidden>();
  deps_->tabs[QEMHostTabMail]->content->addChild(keeper);
  service_->forceHideBottomNavigationBarAnimated(false);
  deps_->appState->enterForeground();
  EXPECT_FALSE(service_->isBottomNavigationBarVisible());
}

TEST(QEMHostTabBarBindingsTest, RequiresOptionsAndServesBothInterfaces) {
  SRLBindingsModuleBuilder builder;
  builder.bind<QEMHostTabBarNavigationService, QEMHostTabBarNavigationUpdatedServiceImpl>();
  auto registry = SRLRegistry::create();
  registry->internalRegisterBindings({builder.build()});
  QEMTestLogCapture logs;
  EXPECT_EQ(registry->internalOptionalService(&SRLAPIRecord<QEMHostTabBarNavigationService>, {}), nullptr);
  EXPECT_TRUE(logs.contains(
      "|impl_options| cannot be nil, required by implementation class `QEMHostTabBarNavigationUpdatedServiceImpl`"));

  SRLBindingsModuleBuilder withOptions;
  QEMAddTabBarNavigationBindings(withOptions);
  auto configured = SRLRegistry::create();
  configured->internalRegisterBindings({withOptions.build()});
  auto setting = std::static_pointer_cast<QEMTabBarSettingService>(
      configured->internalService(&SRLAPIRecord<QEMTabBarSettingService>, {}));
  EXPECT_FALSE(setting->shouldShowHideOnScrollSetting());
  EXPECT_EQ(setting->hideOnScrollSettingTitle(), "");
}

}  // namespace
