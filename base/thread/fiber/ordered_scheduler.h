#pragma once

// The run queue with slots that the fiber library puts into a domain's
// scheduler tree: the root scheduler of a domain (arrivals queue at the tail)
// and one child per fiber tree (arrivals queue at the head).

#include <cstdint>
#include <mutex>
#include <vector>

#include "absl/container/inlined_vector.h"
#include "base/thread/fiber/scheduling.h"

namespace thread {

class OrderedScheduler : public base::scheduling::Scheduler {
 public:
  using Schedulable = base::scheduling::Schedulable;

  // The root scheduler of |domain|.
  explicit OrderedScheduler(base::scheduling::Domain* domain);
  // A child of |parent| with |num_slots| slots.
  OrderedScheduler(base::scheduling::Scheduler* parent, int32_t num_slots);

  Schedulable* Enqueue(Schedulable* s) override;
  Schedulable* PickNext(Schedulable* slot, Schedulable* prev, bool requeue) override;

  int32_t active();
  int32_t runnable();
  int32_t free_slots();
  std::vector<Schedulable*> QueueForTesting();

 protected:
  ~OrderedScheduler() override;

 private:
  enum Mode : int32_t { kRoot = 0, kChild = 1 };
  void MakeSlots();

  // Critical sections are short and never block through the scheduling
  // hooks, so a plain OS mutex serves.
  std::mutex lock_;
  Mode mode_;
  int32_t active_ = 0;
  int32_t runnable_ = 0;
  Schedulable* head_ = nullptr;
  Schedulable* tail_ = nullptr;
  absl::InlinedVector<Schedulable*, 2> free_slots_;
};

}  // namespace thread
