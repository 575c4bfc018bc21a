#include "platform/ui/InteractiveTransition.h"

#include <chrono>
#include <cmath>

namespace platform::ui {

using platform::dispatch::clock;

PercentDrivenInteractiveTransition::~PercentDrivenInteractiveTransition() {
  if (timer_) clock().cancel(timer_);
}

void PercentDrivenInteractiveTransition::startInteractiveTransition(
    const std::shared_ptr<TransitionContext>& context, const std::shared_ptr<AnimatedTransitioning>& animator) {
  context_ = context;
  settling_ = false;
  duration_ = animator ? animator->transitionDuration(context.get()) : 0;
  if (!std::isfinite(duration_) || duration_ < 0) duration_ = 0;
  context->setInteractive(true);
  if (animator) animator->animateTransition(context);
}

void PercentDrivenInteractiveTransition::update(double percentComplete) {
  if (!isRunning() || settling_) return;
  context_->updateInteractiveTransition(percentComplete);
}

void PercentDrivenInteractiveTransition::finish() { settle(true); }

void PercentDrivenInteractiveTransition::cancel() { settle(false); }

double PercentDrivenInteractiveTransition::percentComplete() const {
  return context_ ? context_->percentComplete() : 0;
}

void PercentDrivenInteractiveTransition::setCompletionSpeed(double speed) {
  completionSpeed_ = std::isfinite(speed) && speed > 0 ? speed : 1;
}

void PercentDrivenInteractiveTransition::settle(bool finishing) {
  if (!isRunning() || settling_) return;
  settling_ = true;
  double percent = context_->percentComplete();
  double distance = finishing ? 1 - percent : percent;
  double seconds = duration_ * distance / completionSpeed_;
  std::weak_ptr<TransitionContext> weak = context_;
  auto end = [weak, finishing] {
    auto context = weak.lock();
    if (!context) return;
    if (finishing) {
      context->finishInteractiveTransition();
    } else {
      context->cancelInteractiveTransition();
    }
  };
  auto deadline = clock().now() + std::chrono::duration_cast<platform::dispatch::Duration>(
                                      std::chrono::duration<double>(seconds));
  timer_ = clock().schedule(deadline, [this, end] {
    timer_ = 0;
    end();
  });
}

}  // namespace platform::ui
