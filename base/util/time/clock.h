#pragma once

// The clock interface the base runtime's timed waits are written against, and
// its real-time implementation.

#include "absl/synchronization/mutex.h"
#include "absl/time/time.h"

namespace util {

class Clock {
 public:
  virtual ~Clock();

  // The process's single real-time clock; never destroyed.
  static Clock* RealClock();

  virtual absl::Time TimeNow() = 0;
  virtual void Sleep(absl::Duration d) = 0;
  virtual void SleepUntil(absl::Time wakeup_time) = 0;
  // |mu| is held by the caller and held again on return. Returns true when
  // |cond| holds, false once |deadline| is reached with |cond| still false.
  virtual bool AwaitWithDeadline(absl::Mutex* mu, const absl::Condition& cond,
                                 absl::Time deadline) = 0;
};

// Wall-clock time from Abseil. Stateless; use Clock::RealClock() rather than
// making another. Destroying one is a programming error and stops the
// process.
class RealTimeClock : public Clock {
 public:
  RealTimeClock() = default;
  ~RealTimeClock() override;

  absl::Time TimeNow() override;
  void Sleep(absl::Duration d) override;
  void SleepUntil(absl::Time wakeup_time) override;
  bool AwaitWithDeadline(absl::Mutex* mu, const absl::Condition& cond,
                         absl::Time deadline) override;
};

}  // namespace util
