#pragma once

// thread::Select waits for the first of several cases to complete, like a
// select statement over channels and events. Each case names a selectable
// (a channel's read or write side, or a permanent event); exactly one case
// completes per call and the others are withdrawn. Ready cases are chosen in
// random order.

#include <cstdint>
#include <initializer_list>

#include "absl/synchronization/mutex.h"
#include "absl/time/time.h"
#include "absl/types/span.h"

namespace util {
class Clock;
}  // namespace util

namespace thread {

namespace internal {
class Selectable;
}  // namespace internal

// One case of a Select call. Made by the selectables (PermanentEvent::
// OnNotified, Channel::OnRead / OnWrite), never by hand.
struct Case {
  internal::Selectable* selectable = nullptr;
  // Selectable-specific: for a read, where the value and the "ok" flag go;
  // for a write, the value and its transfer function.
  void* data0 = nullptr;
  void* data1 = nullptr;
};

// Returns the index of the completed case, or -1 when none completed by
// |deadline| (measured on |clock|; null is real time). A deadline of
// absl::InfinitePast() only polls. An empty case list is fatal.
int Select(absl::Span<const Case> cases, absl::Time deadline = absl::InfiniteFuture(),
           util::Clock* clock = nullptr);
inline int Select(std::initializer_list<Case> cases, absl::Time deadline = absl::InfiniteFuture(),
                  util::Clock* clock = nullptr) {
  return Select(absl::Span<const Case>(cases.begin(), cases.size()), deadline, clock);
}

namespace internal {

// One Select call's shared state, on the caller's stack.
struct Selector {
  absl::Mutex mu;
  int32_t picked = -1;  // the completed case's index; num_cases on timeout
  int32_t num_cases = 0;
  absl::CondVar cv;
};

// One case of one call, as queued on a selectable.
struct Waiter {
  const Case* c = nullptr;
  int32_t index = 0;
  Selector* sel = nullptr;
  // Circular, doubly linked list of the selectable it is queued on.
  Waiter* prev = nullptr;
  Waiter* next = nullptr;
  // Head of that list, or null when not queued.
  Waiter** queued_on = nullptr;
};

class Selectable {
 public:
  virtual ~Selectable();
  // True when the case completed now (its selector got this case). When
  // false and |block| is set, |w| is queued on the selectable.
  virtual bool TryCompleteOrWait(Waiter* w, bool block) = 0;
  // Removes a queued waiter; no effect when it is no longer queued.
  virtual void Withdraw(Waiter* w) = 0;
};

// Waiter list operations (callers hold the selectable's lock).
void Enqueue(Waiter** head, Waiter* w);
void Unlink(Waiter* w);

// With w->sel->mu held: picks |w|'s case when the call has none yet and
// signals the caller. Returns whether it did.
bool PickIfUnpicked(Waiter* w);

// The waiting step of Select: true when a case was picked by |deadline|.
bool ClockBlock(util::Clock* clock, absl::Time deadline, Selector* sel);

// The process-wide random source of the case order.
uint32_t NextSelectRandom();
// The order in which |n| cases are polled: a random permutation.
void SelectOrder(int n, int32_t* order);

}  // namespace internal
}  // namespace thread
