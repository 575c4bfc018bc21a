#pragma once

// The scheduling domain that runs every schedulable on an operating-system
// thread of its own: a schedulable that gets a slot starts on a new thread,
// or resumes on the thread it is bound to; a thread whose schedulable has no
// slot parks on its wake-up semaphore until the domain hands one back. The
// concurrency limits slots in use, not threads.

#include <atomic>
#include <cstdint>
#include <string>

#include "base/thread/fiber/scheduling.h"

namespace thread {

class PthreadDomain : public base::scheduling::Domain {
 public:
  using Schedulable = base::scheduling::Schedulable;
  static constexpr int32_t kSchedulableManagedFlagBound = base::scheduling::kFlagBoundToThread;

  PthreadDomain(std::string prefix, int32_t concurrency);
  // Does not return while any of the domain's threads still runs.
  ~PthreadDomain() override;

  Schedulable* NewSchedulable(base::scheduling::Scheduler* scheduler,
                              base::scheduling::EntryFunction entry, void* argument) override;
  void RunSchedulable(Schedulable* s) override;
  bool Wait(Schedulable* s, absl::Time deadline) override;
  bool SwitchTo(Schedulable* from, Schedulable* to, absl::Time deadline) override;

  int64_t live_threads() const { return live_threads_.load(std::memory_order_acquire); }
  int32_t default_stack_size() const { return default_stack_size_; }

  // The stack size a thread gets for a schedulable that asks for
  // |requested| bytes (0: none): 4 KiB to 64 KiB, a power of two.
  static int32_t ThreadStackSize(int64_t requested, int32_t domain_default);

 private:
  class DomainThread;

  int32_t default_stack_size_;
  std::atomic<int64_t> live_threads_{0};
};

}  // namespace thread
