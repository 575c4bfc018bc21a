#include "platform/ui/Transitioning.h"

#include <algorithm>
#include <cmath>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

TransitionContext::TransitionContext(std::shared_ptr<View> containerView, std::shared_ptr<ViewController> from,
                                     std::shared_ptr<ViewController> to, bool animated,
                                     std::function<void(bool)> onComplete)
    : containerView_(std::move(containerView)),
      from_(std::move(from)),
      to_(std::move(to)),
      animated_(animated),
      onComplete_(std::move(onComplete)) {}

std::shared_ptr<View> TransitionContext::fromView() const { return from_ ? from_->view() : nullptr; }

std::shared_ptr<View> TransitionContext::toView() const { return to_ ? to_->view() : nullptr; }

Rect TransitionContext::finalFrameFor(const ViewController& controller) const {
  if (to_.get() == &controller) {
    if (presentedFinalFrame_) return *presentedFinalFrame_;
    if (containerView_) return containerView_->bounds();
  }
  return Rect::zero();
}

Rect TransitionContext::initialFrameFor(const ViewController& controller) const {
  if (from_.get() == &controller) {
    if (presentedInitialFrame_) return *presentedInitialFrame_;
    if (containerView_) return containerView_->bounds();
  }
  return Rect::zero();
}

void TransitionContext::completeTransition(bool didComplete) {
  if (completed_) return;
  if (interactive_ && !outcome_) {
    completionRequested_ = true;
    return;
  }
  if (outcome_) didComplete = *outcome_;
  completed_ = true;
  cancelled_ = !didComplete;
  auto done = std::move(onComplete_);
  onComplete_ = nullptr;
  if (done) done(didComplete);
}

void TransitionContext::updateInteractiveTransition(double percentComplete) {
  if (completed_ || outcome_) return;
  percent_ = std::clamp(std::isfinite(percentComplete) ? percentComplete : 0.0, 0.0, 1.0);
}

void TransitionContext::finishInteractiveTransition() {
  if (completed_ || outcome_) return;
  outcome_ = true;
  percent_ = 1;
  if (completionRequested_) completeTransition(true);
}

void TransitionContext::cancelInteractiveTransition() {
  if (completed_ || outcome_) return;
  outcome_ = false;
  cancelled_ = true;
  percent_ = 0;
  if (completionRequested_) completeTransition(false);
}

void InteractiveTransitioning::startInteractiveTransition(const std::shared_ptr<TransitionContext>& context,
                                                          const std::shared_ptr<AnimatedTransitioning>& animator) {
  if (animator) animator->animateTransition(context);
}

void TransitionCoordinator::animateAlongsideTransition(std::function<void()> animation,
                                                       std::function<void()> completion) {
  if (animation) animation();
  if (completion) platform::dispatch::DispatchQueue::main()->async(std::move(completion));
}

}  // namespace platform::ui
