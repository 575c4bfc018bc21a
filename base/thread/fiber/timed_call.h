#pragma once

// A callback run at a given wall-clock time on the process-wide "timedcall"
// thread. The owner may re-arm, disarm or destroy a call at any time, also
// while its callback runs: disarming and destroying wait for a running
// callback unless told not to (or called from the callback itself).

#include <atomic>
#include <cstdint>
#include <functional>

#include "absl/time/time.h"

namespace util {
class Clock;
}  // namespace util

namespace thread {

class TimedCall {
 public:
  // Values of when() besides an armed time (seconds since the Unix epoch).
  static constexpr double kIdle = -2;     // never armed, or disarmed
  static constexpr double kRunning = 0;   // its callback runs now
  static constexpr double kDone = -1;     // its callback ran

  TimedCall() = default;
  TimedCall(const TimedCall&) = delete;
  TimedCall& operator=(const TimedCall&) = delete;
  // Disarms the call, waiting for a running callback (unless called from
  // that callback).
  ~TimedCall();

  // Arms the call for |when| (seconds since the epoch, above 0) with
  // |callback|, replacing any earlier arming and callback; a |when| of kIdle
  // only disarms it. Unless |no_wait|, first waits for a running callback
  // of this call to end.
  void ScheduleAt(std::function<void()> callback, bool no_wait, double when);
  void ScheduleAt(std::function<void()> callback, bool no_wait, absl::Time when);
  // Disarms the call.
  void Cancel(bool no_wait);

  double when() const;
  bool armed() const { return armed_.load(std::memory_order_acquire); }

  static double ToWhen(absl::Time t);
  static absl::Time FromWhen(double when);

  // The clock of the timer thread (null restores real time). Returns the
  // previous one. For tests.
  static util::Clock* SetClockForTesting(util::Clock* clock);
  // Loop passes of the timer thread so far (tests).
  static int64_t TimerPassesForTesting();

 private:
  friend class TimedCallService;

  double when_ = kIdle;
  std::function<void()> callback_;
  int32_t heap_index_ = -1;
  std::atomic<bool> armed_{false};
};

}  // namespace thread
