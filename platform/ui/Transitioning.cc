#include "platform/ui/Transitioning.h"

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
  if (to_.get() == &controller && containerView_) return containerView_->bounds();
  return Rect::zero();
}

void TransitionContext::completeTransition(bool didComplete) {
  if (completed_) return;
  completed_ = true;
  cancelled_ = !didComplete;
  auto done = std::move(onComplete_);
  onComplete_ = nullptr;
  if (done) done(didComplete);
}

void TransitionCoordinator::animateAlongsideTransition(std::function<void()> animation,
                                                       std::function<void()> completion) {
  if (animation) animation();
  if (completion) platform::dispatch::DispatchQueue::main()->async(std::move(completion));
}

}  // namespace platform::ui
