#include "platform/ui/InteractiveTransition.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/PresentationController.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

using namespace std::chrono_literals;
using platform::dispatch::MainRunLoop;
using testing::EventLog;
using testing::RecordingViewController;

// Its animation is over at once: it asks to complete with the outcome the
// context reports, the way animators end in their animation's completion.
class ImmediateAnimator : public AnimatedTransitioning {
 public:
  double transitionDuration(const TransitionContext*) const override { return 0.3; }
  void animateTransition(const std::shared_ptr<TransitionContext>& context) override {
    seen = context;
    context->completeTransition(!context->transitionWasCancelled());
  }
  void animationEnded(bool completed) override { ended = completed; }
  std::shared_ptr<TransitionContext> seen;
  std::optional<bool> ended;
};

class InteractiveDelegate : public ViewControllerTransitioningDelegate {
 public:
  std::shared_ptr<AnimatedTransitioning> animationControllerForPresented(const ViewController::Ptr&,
                                                                         const ViewController::Ptr&,
                                                                         const ViewController::Ptr&) override {
    return animator;
  }
  std::shared_ptr<AnimatedTransitioning> animationControllerForDismissed(const ViewController::Ptr&) override {
    return animator;
  }
  std::shared_ptr<InteractiveTransitioning> interactionControllerForPresentation(
      const std::shared_ptr<AnimatedTransitioning>&) override {
    return interactivePresentation ? interaction : nullptr;
  }
  std::shared_ptr<InteractiveTransitioning> interactionControllerForDismissal(
      const std::shared_ptr<AnimatedTransitioning>&) override {
    return interactivePresentation ? nullptr : interaction;
  }
  bool interactivePresentation = true;
  std::shared_ptr<ImmediateAnimator> animator = std::make_shared<ImmediateAnimator>();
  std::shared_ptr<PercentDrivenInteractiveTransition> interaction =
      std::make_shared<PercentDrivenInteractiveTransition>();
};

class InteractiveTransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainRunLoop::runUntilIdle();
    window = Window::create();
    root = RecordingViewController::create("root", log);
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    modal = RecordingViewController::create("modal", log);
    modal->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    modal->setTransitioningDelegate(delegate);
  }
  void advance(platform::dispatch::Duration by) {
    clock->advance(by);
    MainRunLoop::runUntilIdle();
  }

  platform::dispatch::ScopedManualClock clock;
  std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
  std::shared_ptr<InteractiveDelegate> delegate = std::make_shared<InteractiveDelegate>();
  Window::Ptr window;
  std::shared_ptr<RecordingViewController> root;
  std::shared_ptr<RecordingViewController> modal;
};

TEST_F(InteractiveTransitionTest, PresentationFinishesOrIsUndoneAfterTheRestOfTheWay) {
  struct Case {
    const char* name;
    bool finish;
    double percent;
    double speed;
    platform::dispatch::Duration restOfTheWay;
  };
  const Case cases[] = {
      {"finish from 40%", true, 0.4, 1, 180ms},
      {"finish at double speed", true, 0.4, 2, 90ms},
      {"cancel from 40%", false, 0.4, 1, 120ms},
      {"cancel past the end (clamped to 100%)", false, 7, 1, 300ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log->clear();
    delegate->interaction->setCompletionSpeed(c.speed);
    bool completed = false;
    root->present(modal, true, [&] { completed = true; });
    ASSERT_TRUE(delegate->animator->seen);
    auto context = delegate->animator->seen;
    EXPECT_TRUE(context->isInteractive());
    delegate->interaction->update(c.percent);
    c.finish ? delegate->interaction->finish() : delegate->interaction->cancel();
    delegate->interaction->update(0.9);  // ignored once settling

    advance(c.restOfTheWay - 1ms);
    EXPECT_FALSE(context->isCompleted()) << "still running the rest of the way";
    EXPECT_EQ(modal->view()->window(), window) << "the tree changed at once";
    advance(1ms);
    EXPECT_TRUE(context->isCompleted());
    EXPECT_EQ(context->transitionWasCancelled(), !c.finish);
    EXPECT_EQ(delegate->animator->ended, c.finish);
    EXPECT_EQ(completed, c.finish);
    if (c.finish) {
      EXPECT_EQ(root->presentedViewController(), modal);
      EXPECT_TRUE(modal->isVisible());
      EXPECT_FALSE(root->isVisible());
      root->dismiss(false);
      MainRunLoop::runUntilIdle();
    } else {
      EXPECT_EQ(root->presentedViewController(), nullptr);
      EXPECT_EQ(modal->presentingViewController(), nullptr);
      EXPECT_EQ(modal->view()->superview(), nullptr);
      EXPECT_EQ(window->subviews().size(), 1u);
      EXPECT_THAT(*log, ::testing::ElementsAre("modal.willAppear", "root.willDisappear", "modal.willDisappear", "root.willAppear", "modal.didDisappear",
                                               "root.didAppear"));
    }
    EXPECT_EQ(root->view()->window(), window);
    EXPECT_TRUE(root->isVisible());
    delegate->animator->seen.reset();
  }
}

TEST_F(InteractiveTransitionTest, CancelledDismissalLeavesThePresentationInPlace) {
  delegate->interactivePresentation = false;
  root->present(modal, false);
  MainRunLoop::runUntilIdle();
  ASSERT_FALSE(root->isVisible());
  log->clear();

  bool dismissed = false;
  modal->dismiss(true, [&] { dismissed = true; });
  EXPECT_EQ(root->view()->window(), window) << "the presenter comes back as the dismissal starts";
  delegate->interaction->update(0.5);
  delegate->interaction->cancel();
  advance(150ms);
  EXPECT_TRUE(delegate->animator->seen->transitionWasCancelled());
  EXPECT_FALSE(dismissed);
  EXPECT_EQ(root->presentedViewController(), modal);
  EXPECT_FALSE(modal->isBeingDismissed());
  EXPECT_TRUE(modal->isVisible());
  EXPECT_FALSE(root->isVisible());
  EXPECT_EQ(root->view()->window(), nullptr) << "the full-screen presentation hides the presenter again";
  EXPECT_EQ(modal->view()->window(), window);

  // A later dismissal still works.
  modal->dismiss(false, [&] { dismissed = true; });
  MainRunLoop::runUntilIdle();
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(InteractiveTransitionTest, CallsWithoutATransitionDoNothing) {
  PercentDrivenInteractiveTransition idle;
  idle.update(0.5);
  idle.finish();
  idle.cancel();
  idle.setCompletionSpeed(-3);
  EXPECT_FALSE(idle.isRunning());
  EXPECT_EQ(idle.percentComplete(), 0);
  EXPECT_EQ(idle.completionSpeed(), 1);
}

}  // namespace
}  // namespace platform::ui
