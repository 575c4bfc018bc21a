#include "base/thread/fiber/permanent_event.h"

namespace thread {

PermanentEvent::~PermanentEvent() {
  // Wait out a notifier still inside Notify().
  absl::MutexLock l(&lock_);
}

void PermanentEvent::Notify() {
  absl::MutexLock l(&lock_);
  notified_.store(true, std::memory_order_release);
  while (waiters_ != nullptr) {
    internal::Waiter* w = waiters_;
    absl::MutexLock sl(&w->sel->mu);
    internal::PickIfUnpicked(w);
    internal::Unlink(w);
  }
}

bool PermanentEvent::TryCompleteOrWait(internal::Waiter* w, bool block) {
  absl::MutexLock l(&lock_);
  if (notified_.load(std::memory_order_relaxed)) {
    absl::MutexLock sl(&w->sel->mu);
    return internal::PickIfUnpicked(w);
  }
  if (block) internal::Enqueue(&waiters_, w);
  return false;
}

void PermanentEvent::Withdraw(internal::Waiter* w) {
  absl::MutexLock l(&lock_);
  if (!notified_.load(std::memory_order_relaxed) && w->queued_on == &waiters_) internal::Unlink(w);
}

}  // namespace thread
