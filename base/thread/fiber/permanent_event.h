#pragma once

// A one-shot event: notified once, notified for good. Fibers use it for
// cancellation and completion; it is a Select case.

#include <atomic>

#include "absl/synchronization/mutex.h"
#include "base/thread/fiber/select.h"

namespace thread {

class PermanentEvent : public internal::Selectable {
 public:
  PermanentEvent() = default;
  PermanentEvent(const PermanentEvent&) = delete;
  PermanentEvent& operator=(const PermanentEvent&) = delete;
  ~PermanentEvent() override;

  // Idempotent: wakes every Select waiting on the event.
  void Notify();
  bool HasBeenNotified() const { return notified_.load(std::memory_order_acquire); }

  // A Select case that completes once the event is notified.
  Case OnNotified() { return Case{this, nullptr, nullptr}; }

  bool TryCompleteOrWait(internal::Waiter* w, bool block) override;
  void Withdraw(internal::Waiter* w) override;

 private:
  absl::Mutex lock_;
  std::atomic<bool> notified_{false};
  internal::Waiter* waiters_ ABSL_GUARDED_BY(lock_) = nullptr;
};

}  // namespace thread
