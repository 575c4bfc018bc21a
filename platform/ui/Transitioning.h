#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/Geometry.h"

namespace platform::ui {

class View;
class ViewController;
class TransitionContext;
class PresentationController;

// A custom animation of a push, pop, presentation or dismissal. The
// transition ends when the animator calls completeTransition on the context.
class AnimatedTransitioning {
 public:
  virtual ~AnimatedTransitioning() = default;
  virtual double transitionDuration(const TransitionContext* context) const = 0;
  virtual void animateTransition(const std::shared_ptr<TransitionContext>& context) = 0;
  virtual void animationEnded(bool transitionCompleted) { (void)transitionCompleted; }
};

// Drives a transition from user input (PercentDrivenInteractiveTransition in
// InteractiveTransition.h). Presentations and dismissals that get one hand it
// the context instead of running the animator on their own.
class InteractiveTransitioning {
 public:
  virtual ~InteractiveTransitioning() = default;
  // The transition starts; the default runs the animator at once.
  virtual void startInteractiveTransition(const std::shared_ptr<TransitionContext>& context,
                                          const std::shared_ptr<AnimatedTransitioning>& animator);
  virtual double completionSpeed() const { return 1.0; }
};

// Supplies the animators of a controller's presentation and dismissal.
class ViewControllerTransitioningDelegate {
 public:
  virtual ~ViewControllerTransitioningDelegate() = default;
  virtual std::shared_ptr<AnimatedTransitioning> animationControllerForPresented(
      const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting,
      const std::shared_ptr<ViewController>& source) {
    (void)presented, (void)presenting, (void)source;
    return nullptr;
  }
  virtual std::shared_ptr<AnimatedTransitioning> animationControllerForDismissed(
      const std::shared_ptr<ViewController>& dismissed) {
    (void)dismissed;
    return nullptr;
  }
  // Places the presented controller of the Custom style; null keeps the
  // plain full-container placement.
  virtual std::shared_ptr<PresentationController> presentationControllerForPresented(
      const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting,
      const std::shared_ptr<ViewController>& source) {
    (void)presented, (void)presenting, (void)source;
    return nullptr;
  }
  virtual std::shared_ptr<InteractiveTransitioning> interactionControllerForPresentation(
      const std::shared_ptr<AnimatedTransitioning>& animator) {
    (void)animator;
    return nullptr;
  }
  virtual std::shared_ptr<InteractiveTransitioning> interactionControllerForDismissal(
      const std::shared_ptr<AnimatedTransitioning>& animator) {
    (void)animator;
    return nullptr;
  }
};

// What an animator works with during one transition.
class TransitionContext {
 public:
  TransitionContext(std::shared_ptr<View> containerView, std::shared_ptr<ViewController> from,
                    std::shared_ptr<ViewController> to, bool animated, std::function<void(bool)> onComplete);

  const std::shared_ptr<View>& containerView() const { return containerView_; }
  const std::shared_ptr<ViewController>& fromViewController() const { return from_; }
  const std::shared_ptr<ViewController>& toViewController() const { return to_; }
  std::shared_ptr<View> fromView() const;
  std::shared_ptr<View> toView() const;
  enum class Key { From, To };
  std::shared_ptr<ViewController> viewControllerForKey(Key key) const { return key == Key::From ? from_ : to_; }
  std::shared_ptr<View> viewForKey(Key key) const { return key == Key::From ? fromView() : toView(); }
  // The container's bounds for the incoming controller (or the frame its
  // presentation controller gives it); zero for the other.
  Rect finalFrameFor(const ViewController& controller) const;
  Rect initialFrameFor(const ViewController& controller) const;
  void setPresentedFrames(std::optional<Rect> initialFrame, std::optional<Rect> finalFrame) {
    presentedInitialFrame_ = initialFrame, presentedFinalFrame_ = finalFrame;
  }
  bool isAnimated() const { return animated_; }
  bool isInteractive() const { return interactive_; }
  void setInteractive(bool interactive) { interactive_ = interactive; }
  // Set by cancelInteractiveTransition (or a completion with false).
  bool transitionWasCancelled() const { return cancelled_; }
  bool isCompleted() const { return completed_; }
  double percentComplete() const { return percent_; }

  // Ends the transition. Later calls do nothing. While the transition is
  // interactive and its outcome open, the end waits for finish or cancel
  // and then reports the outcome they chose.
  void completeTransition(bool didComplete);
  // Interactive progress, clamped to 0...1.
  void updateInteractiveTransition(double percentComplete);
  void finishInteractiveTransition();
  void cancelInteractiveTransition();

 private:
  std::shared_ptr<View> containerView_;
  std::shared_ptr<ViewController> from_;
  std::shared_ptr<ViewController> to_;
  bool animated_;
  bool interactive_ = false;
  bool cancelled_ = false;
  bool completed_ = false;
  double percent_ = 0;
  // Interactive outcome: unset until finish or cancel.
  std::optional<bool> outcome_;
  // The animator asked to complete before the outcome was known.
  bool completionRequested_ = false;
  std::optional<Rect> presentedInitialFrame_;
  std::optional<Rect> presentedFinalFrame_;
  std::function<void(bool)> onComplete_;
};

// Handed to viewWillTransitionToSize so controllers can run changes along
// the size change.
class TransitionCoordinator {
 public:
  // |animation| runs at once; |completion| when the transition ends (a later
  // turn of the main queue).
  virtual void animateAlongsideTransition(std::function<void()> animation, std::function<void()> completion = nullptr);
  virtual ~TransitionCoordinator() = default;
};

}  // namespace platform::ui
