#pragma once

// Test support: drives an operator along a timeline on a manual clock.
// Inputs are sent at whole milliseconds; after every millisecond step the
// main queue is drained, so every output is recorded with the millisecond
// at which it arrived. Throttle timer queues target the main queue for the
// duration, so their handlers run there too.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/Observable/Observable.h"
#include "app/Observable/PassthroughSubject.h"
#include "app/Observable/Operators/Throttle.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainRunLoop.h"

namespace vantrel::timeline {

// A manual clock whose wall time can jump on its own, as a user or a network
// time update moves it, while the monotonic time stays put.
class JumpingClock final : public platform::dispatch::Clock {
 public:
  platform::dispatch::TimePoint now() const override { return inner_.now(); }
  platform::dispatch::WallTime wallNow() const override { return inner_.wallNow() + wallOffset_; }
  platform::dispatch::TimerId schedule(platform::dispatch::TimePoint deadline, std::function<void()> fn) override {
    return inner_.schedule(deadline, std::move(fn));
  }
  bool cancel(platform::dispatch::TimerId id) override { return inner_.cancel(id); }

  void advance(platform::dispatch::Duration by) { inner_.advance(by); }
  void jumpWallClock(platform::dispatch::Duration by) { wallOffset_ += by; }

 private:
  platform::dispatch::ManualClock inner_;
  platform::dispatch::Duration wallOffset_{0};
};

// Installs a JumpingClock and points throttle timer queues at the main queue.
class ScopedTimeline {
 public:
  ScopedTimeline() : clock_(std::make_shared<JumpingClock>()), start_(clock_->now()) {
    platform::dispatch::setClockForTesting(clock_);
    setThrottleTimerQueueTargetForTesting(platform::dispatch::DispatchQueue::main());
  }
  ~ScopedTimeline() {
    platform::dispatch::MainRunLoop::runUntilIdle();
    setThrottleTimerQueueTargetForTesting(nullptr);
    platform::dispatch::setClockForTesting(nullptr);
  }

  JumpingClock& clock() { return *clock_; }
  int64_t elapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock_->now() - start_).count();
  }
  // Moves the clock to |ms| after the start, one millisecond at a time,
  // draining the main queue after each step.
  void runTo(int64_t ms) {
    platform::dispatch::MainRunLoop::runUntilIdle();
    while (elapsedMs() < ms) {
      clock_->advance(std::chrono::milliseconds(1));
      platform::dispatch::MainRunLoop::runUntilIdle();
    }
  }

 private:
  std::shared_ptr<JumpingClock> clock_;
  platform::dispatch::TimePoint start_;
};

struct Timed {
  int64_t ms;
  int value;
  friend bool operator==(const Timed&, const Timed&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Timed& t) { return os << t.value << "@" << t.ms << "ms"; }
};

template <typename Out>
struct TimedOutput {
  int64_t ms;
  Out value;
  friend bool operator==(const TimedOutput&, const TimedOutput&) = default;
};

template <typename Out>
std::ostream& operator<<(std::ostream& os, const TimedOutput<Out>& t) {
  os << "[";
  if constexpr (requires { t.value.begin(); }) {
    for (const auto& v : t.value) os << v << " ";
  } else {
    os << t.value;
  }
  return os << "]@" << t.ms << "ms";
}

// A wall-clock jump at a moment of the timeline.
struct WallJump {
  int64_t ms;
  platform::dispatch::Duration by;
};

template <typename Out>
using OperatorUnderTest = std::function<ObservablePtr<Out>(const ObservablePtr<int>&)>;

// Subscribes to |makeOperator| over a fresh subject at time 0, sends each
// input at its millisecond, and runs until |untilMs|.
template <typename Out>
std::vector<TimedOutput<Out>> runTimeline(const OperatorUnderTest<Out>& makeOperator, const std::vector<Timed>& inputs,
                                          int64_t untilMs, const std::vector<WallJump>& wallJumps = {}) {
  ScopedTimeline timeline;
  auto subject = std::make_shared<PassthroughSubject<int>>();
  std::vector<TimedOutput<Out>> outputs;
  auto token = makeOperator(subject)->subscribe(
      ValueCallback<Out>([&](const Out& v) { outputs.push_back({timeline.elapsedMs(), v}); }));
  for (int64_t ms = 0; ms <= untilMs; ++ms) {
    timeline.runTo(ms);
    for (const auto& jump : wallJumps) {
      if (jump.ms == ms) timeline.clock().jumpWallClock(jump.by);
    }
    for (const auto& input : inputs) {
      if (input.ms == ms) subject->send(input.value);
    }
    platform::dispatch::MainRunLoop::runUntilIdle();
  }
  return outputs;
}

}  // namespace vantrel::timeline
