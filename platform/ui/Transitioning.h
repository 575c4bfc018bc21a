#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Geometry.h"

namespace platform::ui {

class View;
class ViewController;
class TransitionContext;

// A custom animation of a push, pop, presentation or dismissal. The
// transition ends when the animator calls completeTransition on the context.
class AnimatedTransitioning {
 public:
  virtual ~AnimatedTransitioning() = default;
  virtual double transitionDuration(const TransitionContext* context) const = 0;
  virtual void animateTransition(const std::shared_ptr<TransitionContext>& context) = 0;
  virtual void animationEnded(bool transitionCompleted) { (void)transitionCompleted; }
};

// Drives a transition from user input. Recorded by the transitions that get
// one; there is no touch-driven progress yet.
class InteractiveTransitioning {
 public:
  virtual ~InteractiveTransitioning() = default;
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
  // The container's bounds for the incoming controller; zero for the other.
  Rect finalFrameFor(const ViewController& controller) const;
  bool isAnimated() const { return animated_; }
  bool isInteractive() const { return false; }
  bool transitionWasCancelled() const { return cancelled_; }
  bool isCompleted() const { return completed_; }

  // Ends the transition. Later calls do nothing.
  void completeTransition(bool didComplete);

 private:
  std::shared_ptr<View> containerView_;
  std::shared_ptr<ViewController> from_;
  std::shared_ptr<ViewController> to_;
  bool animated_;
  bool cancelled_ = false;
  bool completed_ = false;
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
