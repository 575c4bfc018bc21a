#pragma once

// A webrtc::TaskQueueBase for tests: nothing runs until the test says so.
// Posted tasks wait for runUntilIdle(); delayed tasks are due on a ManualClock
// and run when the test advances it (advance() drains what falls due, in due
// order, with the queue current so IsCurrent() holds inside a task).
// Threading: one test thread drives it; posting from other threads is safe.

#include <api/task_queue/task_queue_base.h>

#include <deque>
#include <memory>
#include <mutex>

#include "platform/dispatch/Clock.h"

namespace platform::rtc {

class ManualTaskQueue : public webrtc::TaskQueueBase {
 public:
  // Uses |clock| for delays; without one the queue owns a ManualClock.
  explicit ManualTaskQueue(platform::dispatch::ManualClock* clock = nullptr);
  ~ManualTaskQueue() override;

  void Delete() override;
  void PostTask(absl::AnyInvocable<void() &&> task) override;
  void PostDelayedTask(absl::AnyInvocable<void() &&> task, webrtc::TimeDelta delay) override;
  void PostDelayedHighPrecisionTask(absl::AnyInvocable<void() &&> task, webrtc::TimeDelta delay) override;

  // Runs queued tasks, and those they post, until none is left. Returns how
  // many ran.
  size_t runUntilIdle();
  // Moves the clock by |by| and runs every task that falls due on the way.
  void advance(platform::dispatch::Duration by);
  size_t pendingCount() const;
  platform::dispatch::ManualClock& clock() { return *clock_; }

 private:
  struct State;
  std::unique_ptr<platform::dispatch::ManualClock> ownedClock_;
  platform::dispatch::ManualClock* clock_;
  std::shared_ptr<State> state_;
};

}  // namespace platform::rtc
