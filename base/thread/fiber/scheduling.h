#pragma once

// The cooperative-scheduling substrate under the fiber library: domains own a
// fixed number of execution slots, a tree of schedulers shares them, and
// schedulables (fibers, or plain entry functions) run on operating-system
// threads while they hold a slot. A bound thread that blocks in Abseil's
// synchronisation or sleeps reaches this layer through the blocking hooks
// (base/util/time/blocking_hooks.h) and gives its slot to the next runnable
// schedulable.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "absl/time/time.h"
#include "base/util/time/scheduling_state.h"

namespace thread::internal {
struct PerDomainCounters;
}  // namespace thread::internal

namespace base::scheduling {

class Domain;
class Scheduler;

inline constexpr int32_t kSlotKind = 1;  // a slot of a child scheduler
inline constexpr int32_t kLeafKind = 2;  // runs code

// Runnable counts below this mark a schedulable inside a potentially
// blocking region.
inline constexpr int32_t kSynchronizeBlockMinCount = -0x40000000;
// Added on entering a region (wrapping: subtracts 0x7FFFFFFE) ...
inline constexpr uint32_t kStartPbrDelta = 0x80000002u;
// ... and by the wake-up that ends it.
inline constexpr int32_t kEndPbrWake = 0x7FFFFFFF;

// Schedulable flag bits.
inline constexpr int32_t kFlagBoundToThread = 0x20000;
inline constexpr int32_t kFlagRunsFiber = 0x1000000;

using EntryFunction = void (*)(void* argument);

class alignas(64) Schedulable {
 public:
  int32_t kind = kLeafKind;
  // Negative: not runnable; 0 or more: runnable or running.
  std::atomic<int32_t> runnable_count{-1};
  // The scheduler that created it (holds a reference); null for root slots.
  Scheduler* scheduler = nullptr;
  // The slot it runs on; null (the null slot) when it holds none.
  Schedulable* managing_slot = nullptr;
  // Leaf: the code it runs. Slot: the scheduler whose slot it is.
  EntryFunction entry = nullptr;
  Scheduler* owner = nullptr;
  // Run-queue link of its scheduler.
  Schedulable* next = nullptr;
  std::atomic<int32_t> flags{0};
  void* argument = nullptr;
  // Set by the domain that runs it (the pthread domain: its thread).
  void* domain_data = nullptr;

  // Sets |flag|; false when it was already set.
  bool set_managed_flag(int32_t flag) {
    return (flags.fetch_or(flag, std::memory_order_acq_rel) & flag) == 0;
  }
  bool has_flag(int32_t flag) const { return (flags.load(std::memory_order_acquire) & flag) != 0; }
  void clear_flag(int32_t flag) { flags.fetch_and(~flag, std::memory_order_acq_rel); }

  // Adds |n| with 32-bit wrap-around; returns the previous value.
  int32_t AddToRunnableCount(uint32_t n);
};

class Slot {
 public:
  static constexpr Schedulable* NullSlot() { return nullptr; }
};

// The domain a schedulable belongs to.
Domain* DomainOf(const Schedulable* s);

class Domain {
 public:
  Domain(std::string name, int32_t concurrency);
  Domain(const Domain&) = delete;
  Domain& operator=(const Domain&) = delete;
  virtual ~Domain();

  virtual Schedulable* NewSchedulable(Scheduler* scheduler, EntryFunction entry,
                                      void* argument) = 0;
  // Starts or resumes |s| on some thread.
  virtual void RunSchedulable(Schedulable* s) = 0;
  // Parks the calling thread, which runs |s|, until |s| is run again; false
  // when |deadline| passed first.
  virtual bool Wait(Schedulable* s, absl::Time deadline) = 0;
  // Runs |to|, then waits as |from|.
  virtual bool SwitchTo(Schedulable* from, Schedulable* to, absl::Time deadline) = 0;
  // Enter and leave a potentially blocking region for the calling thread's
  // schedulable |s|: its slot serves other work meanwhile.
  virtual void DomainStartPBR(Schedulable* s);
  virtual void EndPBR(Schedulable* s);
  // Called by the yield downcall before rescheduling.
  virtual void OnYield(Schedulable* s) {}

  const std::string& name() const { return name_; }
  int32_t concurrency() const { return concurrency_; }
  Scheduler* root_scheduler() const { return root_scheduler_; }
  const std::shared_ptr<thread::internal::PerDomainCounters>& counters() const {
    return counters_;
  }

 protected:
  // Concrete domains call this once they are fully made.
  void AddToDomainList();
  std::shared_ptr<thread::internal::PerDomainCounters> counters_;

 private:
  friend class Scheduler;
  void SetRootScheduler(Scheduler* root);

  std::string name_;
  int32_t concurrency_;
  Scheduler* root_scheduler_ = nullptr;
};

// Number of domains in the process-wide domain list.
int DomainCount();

class Scheduler {
 public:
  // A root scheduler with the domain's concurrency as its slots.
  explicit Scheduler(Domain* domain);
  // A child with |num_slots| slots, never more than its parent's.
  Scheduler(Scheduler* parent, int32_t num_slots);
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // A new zeroed schedulable of |kind|, holding a reference on this
  // scheduler.
  Schedulable* NewSchedulable(int32_t kind);
  // Queues a schedulable that became runnable. Returns a slot (a schedulable
  // of the parent, or a root slot) when one was free and must be woken to run
  // it; null when it waits for a slot.
  virtual Schedulable* Enqueue(Schedulable* s) = 0;
  // Who runs next on |slot|: |prev| ran on it (null when none) and stays
  // runnable when |requeue|. Null gives the slot up.
  virtual Schedulable* PickNext(Schedulable* slot, Schedulable* prev, bool requeue) = 0;
  // Frees |s| and drops its reference on this scheduler.
  virtual void ReleaseSchedulable(Schedulable* s);

  // Marks the scheduler shut down and drops the caller's reference.
  void Shutdown();
  void Ref();
  // The last reference destroys the scheduler (deferred to the end of the
  // current scheduling operation, if any).
  void Unref();

  Domain* domain() const { return domain_; }
  Scheduler* parent() const { return parent_; }
  int32_t depth() const { return depth_; }
  int32_t num_slots() const { return num_slots_; }
  bool is_shut_down() const { return shut_down_.load(std::memory_order_acquire); }
  int32_t ref_count() const { return refs_.load(std::memory_order_acquire); }

 protected:
  virtual ~Scheduler();
  virtual void OnShutdown() {}

 private:
  static void Destroy(void* scheduler);

  Domain* domain_;
  Scheduler* parent_;
  int32_t depth_;
  int32_t num_slots_;
  std::atomic<int32_t> refs_{1};
  std::atomic<bool> shut_down_{false};
};

// Downcalls.

// Adds |n| to |s|'s runnable count; when that makes it runnable, queues it
// and wakes slots up the tree. Returns the schedulable the calling thread
// must start (or switch to), or null.
Schedulable* DomainWake(Schedulable* s, int32_t n);
// |s| gives up the slot it runs on (|s| a leaf) or is itself the slot to
// fill (|s| a slot). Returns who runs on that slot next, or null when it
// goes idle.
Schedulable* DomainReschedule(Schedulable* s, bool keep_runnable);
// The calling thread's schedulable yields its slot: stays runnable when
// |keep_runnable|, else blocks until woken. False when |deadline| passed.
bool DomainYield(bool keep_runnable, absl::Time deadline);
// Checks that |s| is inside a potentially blocking region and wakes it out
// of it; returns like DomainWake.
Schedulable* DomainObservedWakeup(Schedulable* s);
// Runs f(a) now, or at the end of the scheduling operation the calling
// thread is in. Deferred calls run last-in, first-out.
void RunOrDefer(void (*f)(void*), void* a);

}  // namespace base::scheduling
