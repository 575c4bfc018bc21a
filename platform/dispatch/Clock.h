#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform::dispatch {

// Monotonic time used for every delay, timer and time window. Wall time is
// kept apart because it can jump.
using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;
using WallTime = std::chrono::system_clock::time_point;
using TimerId = uint64_t;

// Source of time and of timed callbacks. A callback runs on a clock-owned
// thread (RealClock) or inside advance() (ManualClock); callers that need a
// particular queue hop to it from the callback.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
  virtual WallTime wallNow() const = 0;
  // Runs |fn| once at or after |deadline|. Returns an id for cancel().
  virtual TimerId schedule(TimePoint deadline, std::function<void()> fn) = 0;
  // Cancelling a fired or unknown timer is a no-op. Returns whether a pending
  // timer was removed.
  virtual bool cancel(TimerId id) = 0;
};

// The real monotonic clock with one timer thread.
class RealClock : public Clock {
 public:
  RealClock();
  ~RealClock() override;
  TimePoint now() const override;
  WallTime wallNow() const override;
  TimerId schedule(TimePoint deadline, std::function<void()> fn) override;
  bool cancel(TimerId id) override;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// A clock that moves only when told to. advance() fires every timer that
// falls due, in deadline order, on the calling thread, including timers that
// fired callbacks schedule within the advanced window.
class ManualClock : public Clock {
 public:
  explicit ManualClock(WallTime wallStart = WallTime(std::chrono::seconds(1'700'000'000)));
  ~ManualClock() override;
  TimePoint now() const override;
  WallTime wallNow() const override;
  TimerId schedule(TimePoint deadline, std::function<void()> fn) override;
  bool cancel(TimerId id) override;

  void advance(Duration by);
  // Number of timers not yet fired or cancelled.
  size_t pendingTimers() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The process-wide clock: a RealClock unless a test installs another.
Clock& clock();
std::shared_ptr<Clock> sharedClock();
// Installs |c| as the process clock (nullptr restores a real clock).
void setClockForTesting(std::shared_ptr<Clock> c);

// Installs a ManualClock for the lifetime of the object.
class ScopedManualClock {
 public:
  ScopedManualClock();
  ~ScopedManualClock();
  ManualClock& operator*() { return *clock_; }
  ManualClock* operator->() { return clock_.get(); }

 private:
  std::shared_ptr<ManualClock> clock_;
  std::shared_ptr<Clock> previous_;
};

}  // namespace platform::dispatch
