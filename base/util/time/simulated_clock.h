#pragma once

// A clock that moves only when told to, for deterministic tests of timed
// waits. Threads sleeping on it or waiting with a deadline wake when the time
// is advanced past their deadline.

#include <cstdint>
#include <list>
#include <memory>

#include "absl/synchronization/mutex.h"
#include "absl/time/time.h"
#include "base/util/time/clock.h"

namespace util {

class SimulatedClock : public Clock {
 public:
  explicit SimulatedClock(absl::Time start = absl::UnixEpoch() + absl::Hours(24 * 365 * 50));
  ~SimulatedClock() override;

  absl::Time TimeNow() override;
  void Sleep(absl::Duration d) override;
  void SleepUntil(absl::Time wakeup_time) override;
  bool AwaitWithDeadline(absl::Mutex* mu, const absl::Condition& cond,
                         absl::Time deadline) override;

  // Moves the time forward (never backward) and wakes every waiter whose
  // deadline is now reached.
  void AdvanceTime(absl::Duration d);
  void SetTime(absl::Time t);

  // Number of threads currently blocked on this clock with a finite deadline.
  int NumWaiters();
  // Blocks (in real time) until at least |n| threads wait on this clock.
  void WaitForWaiters(int n);

 private:
  struct Waiter;
  void WakeDue(absl::Time now);

  absl::Mutex lock_;
  absl::Time now_ ABSL_GUARDED_BY(lock_);
  std::list<std::shared_ptr<Waiter>> waiters_ ABSL_GUARDED_BY(lock_);
  int waking_ ABSL_GUARDED_BY(lock_) = 0;
};

}  // namespace util
