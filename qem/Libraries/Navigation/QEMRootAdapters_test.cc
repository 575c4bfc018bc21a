#include <gtest/gtest.h>

#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Diagnostics.h"
#include "qem/Libraries/Async/Channel/QEMTestLogCapture.h"
#include "qem/Libraries/Navigation/QEMNavigationControllerRootAdapter.h"
#include "qem/Libraries/Navigation/QEMNavigationOperationWorks.h"
#include "qem/Libraries/Navigation/QEMNavigationQueue.h"
#include "qem/Libraries/Navigation/QEMNavigationTestSupport.h"
#include "qem/Libraries/Navigation/QEMSplitViewControllerRootAdapter.h"

using platform::dispatch::MainRunLoop;
using platform::ui::NavigationController;
using platform::ui::ViewController;
using Stack = std::vector<ViewController::Ptr>;

namespace {

class ModeObserverScreen : public QEMTestScreen, public QEMSplitViewModeTransitionObserver {
 public:
  void willTransitionToSplitViewMode() override { events.push_back("willSplit"); }
  void didTransitionToSplitViewMode() override { events.push_back("didSplit"); }
  void didTransitionToSingleViewMode() override { events.push_back("didSingle"); }
  std::vector<std::string> events;
};

class QEMSplitAdapterTest : public ::testing::Test {
 protected:
  QEMSplitAdapterTest() {
    adapter_ = QEMSplitViewControllerRootAdapter::initWithEmptyViewControllerBlock(
        [this] { return placeholderContent_; });
    queue_ = QEMNavigationQueue::initWithNavigationStackAdapter(adapter_);
  }
  Stack primary() const { return adapter_->primaryNavigationController()->viewControllers(); }
  Stack secondary() const { return adapter_->secondaryNavigationController()->viewControllers(); }
  ViewController::Ptr placeholder() { return adapter_->primaryNavigationController()->configuredEmptySecondaryVC(); }
  void set(const Stack& stack, bool animated = false) {
    adapter_->mainNavigationController()->setViewControllers(stack, animated);
    MainRunLoop::runUntilIdle();
  }

  platform::ui::ScopedWarningHandler warnings_{[](const std::string&) {}};
  ViewController::Ptr placeholderContent_ = QEMTestScreen::make("content");
  std::shared_ptr<QEMSplitViewControllerRootAdapter> adapter_;
  std::shared_ptr<QEMNavigationQueue> queue_;
  std::shared_ptr<QEMTestScreen> a_ = QEMTestScreen::make("a");
  std::shared_ptr<QEMTestScreen> b_ = QEMTestScreen::make("b");
  std::shared_ptr<QEMTestScreen> c_ = QEMTestScreen::make("c");
};

TEST_F(QEMSplitAdapterTest, SettingControllersDistributesThemBetweenTheColumns) {
  set({a_, b_, c_}, /*animated=*/true);
  EXPECT_EQ(primary(), (Stack{a_}));
  EXPECT_EQ(secondary(), (Stack{b_, c_}));
  EXPECT_EQ(adapter_->pushedViewControllers(), (Stack{a_, b_, c_}));
  EXPECT_TRUE(adapter_->isViewControllerInSecondaryStack(c_));
  EXPECT_FALSE(adapter_->isViewControllerInSecondaryStack(a_));

  set({a_});
  EXPECT_EQ(secondary(), (Stack{placeholder()}));
  EXPECT_EQ(adapter_->pushedViewControllers(), (Stack{a_}));
  EXPECT_FALSE(adapter_->isViewControllerInSecondaryStack(placeholder()));
  // The placeholder carries the block's content, made once.
  EXPECT_EQ(placeholder()->children(), (Stack{placeholderContent_}));
  EXPECT_EQ(placeholder()->view()->accessibilityIdentifier(), "kQEMEmptySecondaryViewAccessibilityID");

  set({});
  EXPECT_TRUE(primary().empty());
  EXPECT_TRUE(secondary().empty());
}

TEST_F(QEMSplitAdapterTest, PushesGoToTheSecondaryColumnOnceThePrimaryHasItsController) {
  auto main = adapter_->mainNavigationController();
  main->pushViewController(a_, true);
  main->pushViewController(b_, true);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(primary(), (Stack{a_}));
  EXPECT_EQ(secondary(), (Stack{b_}));
  main->pushViewController(c_, true);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(secondary(), (Stack{b_, c_}));

  QEMTestLogCapture logs;
  main->pushViewController(NavigationController::create(), true);
  EXPECT_TRUE(logs.contains("UINavigationControllers are not allowed in a navigation controller.", EUKLogLevelFault));
  EXPECT_EQ(adapter_->pushedViewControllers().size(), 3u);
}

TEST_F(QEMSplitAdapterTest, PoppingTheLastDetailBringsThePlaceholderBackAndThenDoesNothing) {
  set({a_, b_});
  auto main = adapter_->mainNavigationController();
  EXPECT_EQ(main->popViewController(false), b_);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(secondary(), (Stack{placeholder()}));

  QEMTestLogCapture logs;
  EXPECT_EQ(main->popViewController(false), nullptr);
  EXPECT_TRUE(main->popToViewController(a_, false).empty());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(secondary(), (Stack{placeholder()}));
  EXPECT_EQ(logs.count("it only shows the empty placeholder", EUKLogLevelInfo), 2u);
}

TEST_F(QEMSplitAdapterTest, PopToTheFirstControllerEmptiesTheSecondaryColumn) {
  set({a_, b_, c_});
  auto popped = adapter_->mainNavigationController()->popToViewController(a_, false);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(popped, (Stack{b_, c_}));
  EXPECT_EQ(secondary(), (Stack{placeholder()}));
  EXPECT_EQ(adapter_->pushedViewControllers(), (Stack{a_}));
}

TEST_F(QEMSplitAdapterTest, CollapsingAndExpandingMovesTheStackBetweenColumns) {
  auto observer = std::make_shared<ModeObserverScreen>();
  set({a_, b_, observer});
  adapter_->splitViewController()->collapse();
  MainRunLoop::runUntilIdle();
  EXPECT_FALSE(adapter_->primaryNavigationController()->isExpanded());
  EXPECT_EQ(primary(), (Stack{a_, b_, observer}));
  EXPECT_EQ(adapter_->pushedViewControllers(), (Stack{a_, b_, observer}));

  adapter_->splitViewController()->expand();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(primary(), (Stack{a_}));
  EXPECT_EQ(secondary(), (Stack{b_, observer}));
  EXPECT_EQ(adapter_->splitViewController()->secondaryViewController(), adapter_->secondaryNavigationController());
  EXPECT_EQ(observer->events, (std::vector<std::string>{"didSingle", "willSplit", "didSplit"}));
}

TEST_F(QEMSplitAdapterTest, ExpandingAOneControllerStackShowsThePlaceholder) {
  set({a_});
  adapter_->splitViewController()->collapse();
  adapter_->splitViewController()->expand();
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(primary(), (Stack{a_}));
  EXPECT_EQ(secondary(), (Stack{placeholder()}));
}

TEST_F(QEMSplitAdapterTest, UnsupportedAndUnexpectedSplitCallsAreLoggedAndLeftToTheSystem) {
  QEMTestLogCapture logs;
  auto& split = *adapter_->splitViewController();
  EXPECT_FALSE(adapter_->showViewController(split, a_, nullptr));
  EXPECT_FALSE(adapter_->showDetailViewController(split, a_, nullptr));
  EXPECT_EQ(adapter_->separateSecondaryViewController(split, adapter_->primaryNavigationController()), nullptr);
  EXPECT_TRUE(logs.contains("The split-view navigation stack must not be empty."));
  set({a_});
  EXPECT_FALSE(adapter_->collapseSecondaryViewController(split, nullptr, a_));
  EXPECT_EQ(logs.count("An unexexpected view controller was found when collapsing the views:"), 1u);
  EXPECT_EQ(logs.count("is not supported."), 2u);
}

TEST_F(QEMSplitAdapterTest, PopWorkOfTheOnlyDetailFallsBackToThePlaceholder) {
  set({a_, b_});
  std::vector<std::string> done;
  queue_->enqueueNavigationOperation(QEMNavigationOperation::initWithOptions(
      QEMTestOptions(done, "pop"), std::make_shared<QEMNavigationOperationWorkPop>()));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(done, (std::vector<std::string>{"pop"}));
  EXPECT_EQ(secondary(), (Stack{placeholder()}));
  EXPECT_EQ(adapter_->pushedViewControllers(), (Stack{a_}));
}

TEST(QEMRootAdapterTest, ReplacedDelegateIsPutBackWithALogLine) {
  QEMTestLogCapture logs;
  auto adapter = std::make_shared<QEMNavigationControllerRootAdapter>();
  auto queue = QEMNavigationQueue::initWithNavigationStackAdapter(adapter);
  auto intruder = std::make_shared<platform::ui::NavigationControllerDelegate>();
  auto nav = adapter->mainNavigationController();
  nav->setDelegate(intruder);
  EXPECT_EQ(adapter->mainNavigationController()->delegate(), queue);
  EXPECT_TRUE(logs.contains("Navigation controller's delegate has to be the queue.", EUKLogLevelFault));
  EXPECT_FALSE(adapter->isViewControllerInSecondaryStack(QEMTestScreen::make()));
  EXPECT_EQ(adapter->rootViewController(), nav);
}

}  // namespace
