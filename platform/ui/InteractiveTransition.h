#pragma once

#include <memory>

#include "platform/dispatch/Clock.h"
#include "platform/ui/Transitioning.h"

namespace platform::ui {

// Drives a presentation or dismissal by a percentage (a finger's progress):
// update(percent) scrubs it, finish() or cancel() let it run to the end or
// back to the start. The rest of the way takes the animator's duration times
// the distance left, divided by completionSpeed, on the process clock; then
// the context learns the outcome and the transition ends, undone on cancel
// (transitionWasCancelled() answers true).
class PercentDrivenInteractiveTransition : public InteractiveTransitioning {
 public:
  ~PercentDrivenInteractiveTransition() override;

  void startInteractiveTransition(const std::shared_ptr<TransitionContext>& context,
                                  const std::shared_ptr<AnimatedTransitioning>& animator) override;

  // Each does nothing without a running transition or after finish/cancel.
  void update(double percentComplete);
  void finish();
  void cancel();

  double percentComplete() const;
  double duration() const { return duration_; }
  double completionSpeed() const override { return completionSpeed_; }
  // Values at or below zero (and NaN) fall back to 1.
  void setCompletionSpeed(double speed);
  bool isRunning() const { return context_ && !context_->isCompleted(); }

 private:
  void settle(bool finishing);

  std::shared_ptr<TransitionContext> context_;
  double duration_ = 0;
  double completionSpeed_ = 1;
  bool settling_ = false;
  platform::dispatch::TimerId timer_ = 0;
};

}  // namespace platform::ui
