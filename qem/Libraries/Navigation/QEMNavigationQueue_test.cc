#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/NavigationController.h"
#include "qem/Libraries/Async/Channel/QEMTestLogCapture.h"
#include "qem/Libraries/Navigation/QEMNavigationControllerRootAdapter.h"
#include "qem/Libraries/Navigation/QEMNavigationHierarchy.h"
#include "qem/Libraries/Navigation/QEMNavigationOperationWorks.h"
#include "qem/Libraries/Navigation/QEMNavigationQueue.h"
#include "qem/Libraries/Navigation/QEMNavigationTestSupport.h"

using namespace std::chrono_literals;
using platform::dispatch::MainRunLoop;
using platform::dispatch::ScopedManualClock;
using platform::ui::NavigationController;
using platform::ui::ViewController;

namespace {

class QEMNavigationQueueTest : public ::testing::Test {
 protected:
  QEMNavigationQueueTest() {
    adapter_ = std::make_shared<QEMNavigationControllerRootAdapter>();
    queue_ = QEMNavigationQueue::initWithNavigationStackAdapter(adapter_);
  }

  void enqueue(std::shared_ptr<QEMNavigationOperationWork> work, OIVNavigationOptions::Ptr options = nullptr) {
    queue_->enqueueNavigationOperation(QEMNavigationOperation::initWithOptions(std::move(options), std::move(work)));
  }
  void push(const ViewController::Ptr& vc, const std::string& label, bool animated = true) {
    enqueue(std::make_shared<QEMNavigationOperationWorkPush>(vc), QEMTestOptions(done_, label, animated));
  }
  void advance(platform::dispatch::Duration by) {
    clock_->advance(by);
    MainRunLoop::runUntilIdle();
  }
  std::vector<ViewController::Ptr> stack() const { return adapter_->pushedViewControllers(); }
  NavigationController::Ptr main() { return adapter_->mainNavigationController(); }
  // Presents |vc| wrapped in a managed navigation controller, as the
  // navigation manager does.
  NavigationController::Ptr presentWrapped(const ViewController::Ptr& vc) {
    auto wrapper = NavigationController::create(vc);
    wrapper->setDelegate(std::weak_ptr<platform::ui::NavigationControllerDelegate>(queue_));
    enqueue(std::make_shared<QEMNavigationOperationWorkModalPush>(wrapper), QEMTestOptions(done_, "present"));
    MainRunLoop::runUntilIdle();
    return wrapper;
  }

  ScopedManualClock clock_;
  platform::ui::ScopedWarningHandler warnings_{[](const std::string&) {}};
  std::shared_ptr<QEMNavigationControllerRootAdapter> adapter_;
  std::shared_ptr<QEMNavigationQueue> queue_;
  std::vector<std::string> done_;
};

TEST_F(QEMNavigationQueueTest, SecondPushWaitsUntilTheFirstHasBeenShown) {
  auto root = QEMTestScreen::make("root");
  auto a = QEMTestScreen::make("a");
  auto b = QEMTestScreen::make("b");
  // Onto an empty stack there is no managed navigation controller on top:
  // the push goes in without animation and completes at once.
  push(root, "root");
  EXPECT_EQ(done_, (std::vector<std::string>{"root"}));
  MainRunLoop::runUntilIdle();

  push(a, "a");
  push(b, "b");
  // The first push started at once; the second waits for its transition.
  EXPECT_EQ(stack(), (std::vector<ViewController::Ptr>{root, a}));
  EXPECT_EQ(queue_->pendingOperationCount(), 1u);
  EXPECT_EQ(done_.size(), 1u);

  MainRunLoop::runUntilIdle();
  EXPECT_EQ(stack(), (std::vector<ViewController::Ptr>{root, a, b}));
  EXPECT_EQ(done_, (std::vector<std::string>{"root", "a", "b"}));
  EXPECT_EQ(queue_->currentOperation(), nullptr);
}

TEST_F(QEMNavigationQueueTest, AStuckOperationEndsAfterAtMostTwoSeconds) {
  auto stuck = std::make_shared<QEMStuckTestWork>();
  enqueue(stuck, QEMTestOptions(done_, "stuck"));
  push(QEMTestScreen::make(), "next");
  advance(1999ms);
  EXPECT_TRUE(done_.empty());
  advance(1ms);
  EXPECT_EQ(done_, (std::vector<std::string>{"stuck", "next"}));
}

TEST_F(QEMNavigationQueueTest, AnOperationOlderThanOneSecondEndsWhenAnotherArrives) {
  enqueue(std::make_shared<QEMStuckTestWork>(), QEMTestOptions(done_, "stuck"));
  advance(1000ms);
  push(QEMTestScreen::make(), "second");
  MainRunLoop::runUntilIdle();
  // Exactly one second is not yet expired.
  EXPECT_TRUE(done_.empty());

  advance(1ms);
  push(QEMTestScreen::make(), "third");
  EXPECT_EQ(done_, (std::vector<std::string>{"stuck"}));
  // The next one starts in a later turn of the main queue, never inline.
  EXPECT_EQ(queue_->pendingOperationCount(), 2u);
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(done_, (std::vector<std::string>{"stuck", "second", "third"}));
}

TEST_F(QEMNavigationQueueTest, RequestsFromABackgroundThreadRunOnTheMainThread) {
  auto work = std::make_shared<QEMStuckTestWork>();
  std::thread([&] { enqueue(work); }).join();
  EXPECT_EQ(work->runs, 0);
  ASSERT_TRUE(MainRunLoop::runUntil([&] { return work->runs == 1; }));
  EXPECT_TRUE(work->ranOnMainThread);
}

TEST_F(QEMNavigationQueueTest, PushOfAControllerAlreadyShownIsBlockedButStillCompletes) {
  QEMTestLogCapture logs;
  auto a = QEMTestScreen::make("a");
  push(a, "first");
  MainRunLoop::runUntilIdle();
  push(a, "again");
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(stack().size(), 1u);
  EXPECT_EQ(done_, (std::vector<std::string>{"first", "again"}));
  EXPECT_TRUE(logs.contains("Blocking navigation to view controller already in navigation stack", EUKLogLevelInfo));

  // Also when it sits inside a presented navigation controller.
  auto inner = QEMTestScreen::make("inner");
  presentWrapped(inner);
  push(inner, "inner again");
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(logs.count("Blocking navigation"), 2u);
  EXPECT_EQ(done_.back(), "inner again");
}

TEST_F(QEMNavigationQueueTest, PushWhileAWrappedModalIsOnTopLandsInsideTheWrapper) {
  push(QEMTestScreen::make("root"), "root");
  MainRunLoop::runUntilIdle();
  auto wrapper = presentWrapped(QEMTestScreen::make("modal"));
  auto detail = QEMTestScreen::make("detail");
  push(detail, "detail");
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(wrapper->viewControllers().back(), detail);
  EXPECT_EQ(stack().size(), 1u);
  EXPECT_EQ(QEMTopViewController(*adapter_), detail);
}

TEST_F(QEMNavigationQueueTest, PushOverAnUnmanagedModalGoesOntoTheMainStackAtOnce) {
  push(QEMTestScreen::make("root"), "root");
  MainRunLoop::runUntilIdle();
  enqueue(std::make_shared<QEMNavigationOperationWorkModalPush>(QEMTestScreen::make("plain modal")));
  MainRunLoop::runUntilIdle();
  auto hidden = QEMTestScreen::make("hidden");
  push(hidden, "hidden");
  // Completed at once, without waiting for a transition.
  EXPECT_EQ(done_.back(), "hidden");
  EXPECT_EQ(stack().back(), hidden);
}

TEST_F(QEMNavigationQueueTest, ReplacingTheSecondaryStackOfAnEmptyStackFallsBackToAPush) {
  auto first = QEMTestScreen::make("first");
  auto builder = OIVNavigationOptions::builder();
  builder->setCustomOptions(OIVNavigationCustomOptions{{kQEMReplaceSecondaryStackKey, true}});
  builder->setCompletionBlock([this] { done_.push_back("replace"); });
  enqueue(std::make_shared<QEMNavigationOperationWorkPush>(first), builder->build());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(stack(), (std::vector<ViewController::Ptr>{first}));
  EXPECT_EQ(done_, (std::vector<std::string>{"replace"}));

  // With a first controller, the stack becomes [first, new].
  push(QEMTestScreen::make("b"), "b");
  MainRunLoop::runUntilIdle();
  auto replacement = QEMTestScreen::make("replacement");
  builder->setAnimated(false);
  enqueue(std::make_shared<QEMNavigationOperationWorkPush>(replacement), builder->build());
  EXPECT_EQ(stack(), (std::vector<ViewController::Ptr>{first, replacement}));
  EXPECT_EQ(done_.back(), "replace");
}

TEST_F(QEMNavigationQueueTest, PopHandlesEachKindOfTopScreen) {
  QEMTestLogCapture logs;
  auto root = QEMTestScreen::make("root");
  push(root, "root");
  MainRunLoop::runUntilIdle();

  // Nothing to remove.
  enqueue(std::make_shared<QEMNavigationOperationWorkPop>(), QEMTestOptions(done_, "pop empty"));
  EXPECT_EQ(done_.back(), "pop empty");
  EXPECT_TRUE(logs.contains("Cannot remove VC; Navigation stack cannot be empty", EUKLogLevelDebug));

  // A wrapper holding two controllers is popped; holding one, dismissed.
  auto wrapper = presentWrapped(QEMTestScreen::make("modal"));
  push(QEMTestScreen::make("modal detail"), "modal detail");
  MainRunLoop::runUntilIdle();
  enqueue(std::make_shared<QEMNavigationOperationWorkPop>(), QEMTestOptions(done_, "pop wrapper"));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(done_.back(), "pop wrapper");
  EXPECT_EQ(wrapper->viewControllers().size(), 1u);
  enqueue(std::make_shared<QEMNavigationOperationWorkPop>(), QEMTestOptions(done_, "dismiss wrapper"));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(done_.back(), "dismiss wrapper");
  EXPECT_EQ(QEMFirstPresentedViewController(*adapter_), nullptr);

  // A plain modal screen is dismissed.
  enqueue(std::make_shared<QEMNavigationOperationWorkModalPush>(QEMTestScreen::make("plain")));
  MainRunLoop::runUntilIdle();
  enqueue(std::make_shared<QEMNavigationOperationWorkPop>(), QEMTestOptions(done_, "dismiss plain"));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(done_.back(), "dismiss plain");
  EXPECT_EQ(QEMFirstPresentedViewController(*adapter_), nullptr);
  EXPECT_EQ(stack(), (std::vector<ViewController::Ptr>{root}));
}

TEST_F(QEMNavigationQueueTest, PopToRootKeepsTheFirstAndEndsWhenTheStackHoldsOne) {
  std::vector<ViewController::Ptr> five;
  for (int i = 0; i < 5; ++i) five.push_back(QEMTestScreen::make(std::to_string(i)));
  enqueue(std::make_shared<QEMNavigationOperationWorkReset>(five), QEMTestOptions(done_, "reset", false));
  EXPECT_EQ(done_, (std::vector<std::string>{"reset"}));  // synchronous without animation
  MainRunLoop::runUntilIdle();
  presentWrapped(QEMTestScreen::make("modal"));

  enqueue(std::make_shared<QEMNavigationOperationWorkPopToRoot>(), QEMTestOptions(done_, "root"));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(done_.back(), "root");
  EXPECT_EQ(stack(), (std::vector<ViewController::Ptr>{five.front()}));
  EXPECT_EQ(QEMFirstPresentedViewController(*adapter_), nullptr);

  enqueue(std::make_shared<QEMNavigationOperationWorkPopToRoot>(), QEMTestOptions(done_, "already root"));
  EXPECT_EQ(done_.back(), "already root");
}

TEST_F(QEMNavigationQueueTest, AnimatedResetEndsWhenTheStackEqualsTheNewList) {
  auto a = QEMTestScreen::make("a");
  auto b = QEMTestScreen::make("b");
  enqueue(std::make_shared<QEMNavigationOperationWorkReset>(std::vector<ViewController::Ptr>{a, b}),
          QEMTestOptions(done_, "reset"));
  EXPECT_TRUE(done_.empty());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(done_, (std::vector<std::string>{"reset"}));
  EXPECT_EQ(stack(), (std::vector<ViewController::Ptr>{a, b}));
}

TEST_F(QEMNavigationQueueTest, CloseRemovesAControllerAndWhatLiesAboveIt) {
  auto a = QEMTestScreen::make("a");
  auto b = QEMTestScreen::make("b");
  auto c = QEMTestScreen::make("c");
  enqueue(std::make_shared<QEMNavigationOperationWorkReset>(std::vector<ViewController::Ptr>{a, b, c}),
          QEMTestOptions(done_, "reset", false));
  MainRunLoop::runUntilIdle();
  enqueue(std::make_shared<QEMNavigationOperationWorkCloseViewController>(b), QEMTestOptions(done_, "close b"));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(done_.back(), "close b");
  EXPECT_EQ(stack(), (std::vector<ViewController::Ptr>{a}));

  // The root of the main stack stays; the time limit ends the operation.
  enqueue(std::make_shared<QEMNavigationOperationWorkCloseViewController>(a), QEMTestOptions(done_, "close root"));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(done_.back(), "close b");
  advance(2s);
  EXPECT_EQ(done_.back(), "close root");
  EXPECT_EQ(stack(), (std::vector<ViewController::Ptr>{a}));

  // The root of a wrapper closes the modal screen.
  auto modal = QEMTestScreen::make("modal");
  presentWrapped(modal);
  enqueue(std::make_shared<QEMNavigationOperationWorkCloseViewController>(modal), QEMTestOptions(done_, "close modal"));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(done_.back(), "close modal");
  EXPECT_EQ(QEMFirstPresentedViewController(*adapter_), nullptr);
}

TEST_F(QEMNavigationQueueTest, CloseAllModalScreensDismissesTheWholeChain) {
  push(QEMTestScreen::make("root"), "root");
  MainRunLoop::runUntilIdle();
  presentWrapped(QEMTestScreen::make("one"));
  enqueue(std::make_shared<QEMNavigationOperationWorkModalPush>(QEMTestScreen::make("two")));
  MainRunLoop::runUntilIdle();
  ASSERT_NE(QEMTopPresentedViewController(*adapter_), QEMFirstPresentedViewController(*adapter_));

  enqueue(std::make_shared<QEMNavigationOperationWorkCloseAllModalViewControllers>(), QEMTestOptions(done_, "all"));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(done_.back(), "all");
  EXPECT_EQ(QEMFirstPresentedViewController(*adapter_), nullptr);
}

// Asks the queue again while it answers, as a nested navigation controller would.
class ReentrantScreen : public QEMTestScreen {
 public:
  uint32_t supportedInterfaceOrientations() const override {
    if (auto q = queue.lock()) innerAnswer = *q->supportedInterfaceOrientations(*nav.lock());
    return platform::ui::InterfaceOrientationMask::Portrait;
  }
  std::weak_ptr<QEMNavigationQueue> queue;
  std::weak_ptr<NavigationController> nav;
  mutable uint32_t innerAnswer = 0;
};

TEST_F(QEMNavigationQueueTest, OrientationQuestionAskedAgainWhileAnsweringGetsAllOrientations) {
  auto screen = std::make_shared<ReentrantScreen>();
  screen->queue = queue_;
  screen->nav = main();
  push(screen, "screen", false);
  EXPECT_EQ(main()->supportedInterfaceOrientations(), platform::ui::InterfaceOrientationMask::Portrait);
  EXPECT_EQ(screen->innerAnswer, 30u);
}

class FakeAnimator : public platform::ui::AnimatedTransitioning {
 public:
  double transitionDuration(const platform::ui::TransitionContext*) const override { return 0.1; }
  void animateTransition(const std::shared_ptr<platform::ui::TransitionContext>& context) override {
    context->completeTransition(true);
  }
};

class FakeTransitioningDelegate : public OIVNavigationTransitioningDelegate {
 public:
  std::shared_ptr<platform::ui::AnimatedTransitioning> animationControllerForOperation(
      NavigationController&, platform::ui::NavigationOperation operation, const ViewController::Ptr&,
      const ViewController::Ptr&) override {
    operations.push_back(operation);
    return animator;
  }
  std::shared_ptr<platform::ui::InteractiveTransitioning> interactionControllerForAnimationController(
      NavigationController&, const std::shared_ptr<platform::ui::AnimatedTransitioning>& a) override {
    interactionAsked += a == animator ? 1 : 0;
    return nullptr;
  }
  std::shared_ptr<FakeAnimator> animator = std::make_shared<FakeAnimator>();
  std::vector<platform::ui::NavigationOperation> operations;
  int interactionAsked = 0;
};

TEST_F(QEMNavigationQueueTest, TransitioningDelegateOfAPushAnimatesItsPushAndLaterPop) {
  push(QEMTestScreen::make("root"), "root");
  MainRunLoop::runUntilIdle();
  auto delegate = std::make_shared<FakeTransitioningDelegate>();
  auto custom = QEMTestScreen::make("custom");
  auto builder = OIVNavigationOptions::builder();
  builder->setTransitioningDelegate(delegate);
  enqueue(std::make_shared<QEMNavigationOperationWorkPush>(custom), builder->build());
  MainRunLoop::runUntilIdle();
  enqueue(std::make_shared<QEMNavigationOperationWorkPop>());
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(delegate->operations, (std::vector<platform::ui::NavigationOperation>{
                                      platform::ui::NavigationOperation::Push, platform::ui::NavigationOperation::Pop}));
  EXPECT_EQ(delegate->interactionAsked, 2);

  // Pushed again without a delegate: the old registration is gone.
  enqueue(std::make_shared<QEMNavigationOperationWorkPush>(custom));
  MainRunLoop::runUntilIdle();
  EXPECT_EQ(delegate->operations.size(), 2u);
  EXPECT_EQ(adapter_->viewControllerTransitioningDelegates().objectForKey(custom), nullptr);
}

TEST(QEMNavigationQueueCreationTest, RequiresAnAdapter) {
  QEMTestLogCapture logs;
  EXPECT_EQ(QEMNavigationQueue::initWithNavigationStackAdapter(nullptr), nullptr);
  EXPECT_TRUE(logs.contains("QEMNavigationStackAdapter is required.", EUKLogLevelFault));
}

TEST(QEMNavigationOptionsTest, MergeLetsTheOtherWinAndRunsBothCompletions) {
  std::vector<std::string> log;
  auto base = OIVNavigationOptions::builder();
  base->setAnimated(false).setCustomOptions(OIVNavigationCustomOptions{{"a", 1}, {"b", 1}});
  base->setCompletionBlock([&] { log.push_back("base"); });
  auto other = OIVNavigationOptions::builder();
  other->setModal(true).setCustomOptions(OIVNavigationCustomOptions{{"b", 2}});
  other->setCompletionBlock([&] { log.push_back("other"); });
  auto merged = base->build()->navigationOptionsMergedWith(*other->build());
  EXPECT_FALSE(merged->isAnimated());
  EXPECT_TRUE(merged->isModal());
  EXPECT_EQ(std::any_cast<int>(merged->customOptions().at("a")), 1);
  EXPECT_EQ(std::any_cast<int>(merged->customOptions().at("b")), 2);
  merged->completionBlock()();
  EXPECT_EQ(log, (std::vector<std::string>{"base", "other"}));

  QEMTestLogCapture logs;
  auto defaults = OIVNavigationOptions::builder();
  defaults->setCompletionBlock(nullptr).setCustomOptions(std::nullopt);
  EXPECT_TRUE(logs.contains("Provided completion block cannot be nil"));
  auto built = defaults->build();
  EXPECT_TRUE(built->isAnimated());
  EXPECT_FALSE(built->isModal());
  ASSERT_TRUE(static_cast<bool>(built->completionBlock()));
}

}  // namespace
