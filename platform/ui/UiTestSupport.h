#pragma once

// Helpers for tests of code that drives view controllers: a controller that
// records its callbacks into a shared log, and a scoped window.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/AnimationStore.h"
#include "platform/ui/Transitioning.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui::testing {

using EventLog = std::vector<std::string>;

// Records "<name>.<event>" for load, appearance and containment callbacks.
class RecordingViewController : public ViewController {
 public:
  RecordingViewController(std::string name, std::shared_ptr<EventLog> log)
      : name_(std::move(name)), log_(std::move(log)) {
    setTitle(name_);
  }
  static std::shared_ptr<RecordingViewController> create(const std::string& name, std::shared_ptr<EventLog> log) {
    return std::make_shared<RecordingViewController>(name, std::move(log));
  }
  const char* typeName() const override { return "RecordingViewController"; }
  const std::string& name() const { return name_; }

  void viewDidLoad() override { record("didLoad"); }
  void viewWillAppear(bool) override { record("willAppear"); }
  void viewDidAppear(bool) override { record("didAppear"); }
  void viewWillDisappear(bool) override { record("willDisappear"); }
  void viewDidDisappear(bool) override { record("didDisappear"); }
  void willMoveToParent(ViewController* parent) override { record(parent ? "willMoveToParent" : "willMoveToNil"); }
  void didMoveToParent(ViewController* parent) override { record(parent ? "didMoveToParent" : "didMoveToNil"); }
  void traitCollectionDidChange(const TraitCollection&) override { record("traitsChanged"); }

 private:
  void record(const char* event) {
    if (log_) log_->push_back(name_ + "." + event);
  }
  std::string name_;
  std::shared_ptr<EventLog> log_;
};

// Completes a transition only when the test tells it to, like an animation
// still running; remembers how the animation ended.
class HeldAnimator : public AnimatedTransitioning {
 public:
  explicit HeldAnimator(double duration = 0.3) : duration_(duration) {}
  double transitionDuration(const TransitionContext*) const override { return duration_; }
  void animateTransition(const std::shared_ptr<TransitionContext>& context) override { held = context; }
  void animationEnded(bool completed) override { ended = completed; }
  std::shared_ptr<TransitionContext> held;
  std::optional<bool> ended;

 private:
  double duration_;
};

// Runs the main queue until no block is left (transitions end there) and,
// on a manual clock, moves the clock past every pending animation so their
// completions run (on a real clock they end at once).
inline void finishTransitions() { platform::ui::finishPendingAnimations(); }

}  // namespace platform::ui::testing
