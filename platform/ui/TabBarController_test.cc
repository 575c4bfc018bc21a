#include "platform/ui/TabBarController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::EventLog;
using testing::finishTransitions;
using testing::RecordingViewController;

class RecordingTabDelegate : public TabBarControllerDelegate {
 public:
  bool shouldSelectViewController(TabBarController& tabs, const ViewController::Ptr& vc) override {
    asked.push_back(tabs.selectedViewController() == vc ? "should same" : "should other");
    return allow;
  }
  void didSelectViewController(TabBarController&, const ViewController::Ptr& vc) override { selected.push_back(vc); }
  bool allow = true;
  std::vector<std::string> asked;
  std::vector<ViewController::Ptr> selected;
};

class TabBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    finishTransitions();
    mail = RecordingViewController::create("mail", log);
    chat = RecordingViewController::create("chat", log);
    calls = RecordingViewController::create("calls", log);
    mail->tabBarItem()->setAccessibilityIdentifier("Inbox");
    calls->tabBarItem()->setAccessibilityIdentifier("Vosk");
    tabs->setDelegate(delegate);
    tabs->setViewControllers({mail, chat, calls});
  }
  void showInWindow() {
    window = Window::create();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    log->clear();
  }

  std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
  std::vector<std::string> warnings;
  ScopedWarningHandler captureWarnings{[this](const std::string& m) { warnings.push_back(m); }};
  std::shared_ptr<RecordingTabDelegate> delegate = std::make_shared<RecordingTabDelegate>();
  TabBarController::Ptr tabs = TabBarController::create();
  std::shared_ptr<RecordingViewController> mail, chat, calls;
  Window::Ptr window;
};

TEST_F(TabBarTest, FirstTabIsSelectedAndEachTabHasAnItemView) {
  EXPECT_EQ(tabs->selectedViewController(), mail);
  EXPECT_EQ(tabs->selectedIndex(), 0u);
  ASSERT_EQ(tabs->tabBar()->items().size(), 3u);
  auto view = tabs->tabBar()->viewForItem(calls->tabBarItem().get());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->accessibilityIdentifier(), "Vosk");
  EXPECT_EQ(tabs->tabBar()->viewForItem(TabBarItem::create().get()), nullptr);
  EXPECT_EQ(calls->tabBarController(), tabs);
}

TEST_F(TabBarTest, SelectionInCodeSwitchesAppearanceWithoutAskingTheDelegate) {
  showInWindow();
  tabs->setSelectedIndex(2);
  EXPECT_EQ(tabs->selectedViewController(), calls);
  EXPECT_EQ(tabs->tabBar()->selectedItem(), calls->tabBarItem());
  EXPECT_THAT(*log, ElementsAre("mail.willDisappear", "calls.didLoad", "calls.willAppear", "mail.didDisappear",
                                "calls.didAppear"));
  EXPECT_THAT(delegate->asked, IsEmpty());
  EXPECT_EQ(calls->view()->superview(), tabs->view());
  EXPECT_EQ(mail->view()->superview(), nullptr);

  tabs->setSelectedIndex(7);
  tabs->setSelectedViewController(std::make_shared<ViewController>());
  EXPECT_EQ(tabs->selectedViewController(), calls);
  EXPECT_EQ(warnings.size(), 2u);
}

TEST_F(TabBarTest, UserTapsAskTheDelegateAndReportRepeatedTaps) {
  EXPECT_TRUE(tabs->userDidSelectTab(1));
  EXPECT_TRUE(tabs->userDidSelectTab(1));
  EXPECT_THAT(delegate->asked, ElementsAre("should other", "should same"));
  EXPECT_THAT(delegate->selected, ElementsAre(chat, chat));

  delegate->allow = false;
  EXPECT_FALSE(tabs->userDidSelectTab(2));
  EXPECT_EQ(tabs->selectedViewController(), chat);
  EXPECT_EQ(delegate->selected.size(), 2u);
  EXPECT_FALSE(tabs->userDidSelectTab(3));
}

TEST_F(TabBarTest, BadgeValueShowsOnTheItemView) {
  auto item = chat->tabBarItem();
  auto view = tabs->tabBar()->viewForItem(item.get());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->badgeLabel()->isHidden());
  item->setBadgeValue("99+");
  EXPECT_FALSE(view->badgeLabel()->isHidden());
  EXPECT_EQ(view->badgeLabel()->text(), "99+");
  item->setBadgeValue(std::nullopt);
  EXPECT_TRUE(view->badgeLabel()->isHidden());
}

TEST_F(TabBarTest, ReplacingTabsKeepsTheSelectionWhenItStays) {
  tabs->setSelectedViewController(calls);
  auto groups = RecordingViewController::create("groups", log);
  tabs->setViewControllers({calls, groups});
  EXPECT_EQ(tabs->selectedViewController(), calls);
  EXPECT_EQ(mail->parent(), nullptr);
  EXPECT_EQ(tabs->tabBar()->items().size(), 2u);

  tabs->setViewControllers({groups});
  EXPECT_EQ(tabs->selectedViewController(), groups);
  tabs->setViewControllers({});
  EXPECT_EQ(tabs->selectedViewController(), nullptr);
  EXPECT_EQ(tabs->selectedIndex(), TabBarController::kNotFound);
}

TEST_F(TabBarTest, HidingTheBar) {
  bool done = false;
  tabs->setTabBarHidden(true, true, [&] { done = true; });
  EXPECT_TRUE(tabs->isTabBarHidden());
  EXPECT_FALSE(done);
  finishTransitions();
  EXPECT_TRUE(done);
  tabs->setTabBarHidden(false, false);
  EXPECT_FALSE(tabs->isTabBarHidden());
}

TEST_F(TabBarTest, PushesInsideATabAppearOnlyWhileItIsSelected) {
  auto stackRoot = RecordingViewController::create("stackRoot", log);
  auto nav = NavigationController::create(stackRoot);
  tabs->setViewControllers({mail, nav});
  showInWindow();
  auto detail = RecordingViewController::create("detail", log);
  nav->pushViewController(detail, false);
  finishTransitions();
  EXPECT_EQ(detail->appearanceState(), AppearanceState::Disappeared);
  tabs->setSelectedViewController(nav);
  EXPECT_TRUE(detail->isVisible());
  EXPECT_FALSE(stackRoot->isVisible());
}

}  // namespace
}  // namespace platform::ui
