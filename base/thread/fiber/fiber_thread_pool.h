#pragma once

// The pool of reusable operating-system threads on which fibers run when no
// scheduling domain is used: separate idle lists for five stack classes,
// workers fed through channels, and a reaper thread that ends workers that
// stayed idle too long.

#include <array>
#include <condition_variable>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "absl/synchronization/mutex.h"
#include "absl/time/time.h"

namespace util {
class Clock;
}  // namespace util

namespace thread {

namespace internal {
class CommonFiberNoncooperativeThread;
}  // namespace internal

class FiberThreadPool {
 public:
  static constexpr int kStackClasses = 5;

  struct Settings {
    int32_t min_idle_threads = 5;
    absl::Duration idle_timeout = absl::Milliseconds(60000);
    absl::Duration recheck_after_release = absl::Milliseconds(5000);
    absl::Duration reaper_wait = absl::Milliseconds(30000);
    float release_factor = 0.999f;
  };

  // The process-wide "default-preemptive-thread-pool", never destroyed.
  static FiberThreadPool* Default();

  // |clock| (null: real time) measures idle times and the reaper's waits.
  FiberThreadPool(std::string name, Settings settings, util::Clock* clock = nullptr);
  FiberThreadPool(const FiberThreadPool&) = delete;
  FiberThreadPool& operator=(const FiberThreadPool&) = delete;
  // Stops every worker and the reaper; all work must have finished. (The
  // default pool is never destroyed.)
  ~FiberThreadPool();

  // Runs |fn| on an idle worker of the stack class of |stack_size|, or on a
  // new worker.
  void Run(int64_t stack_size, std::function<void()> fn);

  // The stack class (0..4: 4, 8, 16, 32, 64 KiB) of a requested size; 0
  // takes the fiber default stack size.
  static int StackClass(int64_t stack_size);

  const std::string& name() const { return name_; }
  int32_t num_idle(int stack_class);
  int32_t num_active(int stack_class);
  int32_t idle_total() const { return idle_total_.load(std::memory_order_acquire); }
  int32_t active_total();
  bool reaper_running() const {
    return periodic_release_thread_running_.load(std::memory_order_acquire);
  }

  // One reaper pass at |now|: releases idle workers above the limit whose
  // idle time ran out. Returns whether any was released.
  bool ReleaseIdleThreads(absl::Time now);

  // The pool's counts at one moment.
  struct Snapshot {
    std::array<int32_t, kStackClasses> idle{};
    std::array<int32_t, kStackClasses> active{};
    int32_t idle_total = 0;
    int32_t active_total = 0;
    bool reaper_running = false;
    int64_t reaper_passes = 0;
  };
  // Tests: blocks until the counts satisfy |pred| (re-checked after every
  // change).
  void AwaitState(const std::function<bool(const Snapshot&)>& pred);
  int64_t reaper_passes();

 private:
  friend class internal::CommonFiberNoncooperativeThread;
  using Worker = internal::CommonFiberNoncooperativeThread;

  struct ThreadList {
    int32_t num_active = 0;
    int32_t num_idle = 0;
    std::list<Worker*> idle;    // front: most recently idle
    std::list<Worker*> active;
  };

  Worker* Acquire(int stack_class);
  void Add(Worker* w);
  // Called by a worker after its work: back to the front of the idle list.
  void ReturnToIdle(Worker* w);
  // Called by an ending worker.
  void RemoveActive(Worker* w);
  void MaybeStartReaper();
  void Reaper();
  // With lock_ held: wakes AwaitState callers. Notifying under the lock
  // keeps an ending worker from touching the pool after its last change.
  void NotifyStateChangeLocked();
  Snapshot SnapshotLocked();
  absl::Time Now();

  std::atomic<bool> periodic_release_thread_running_{false};
  std::array<ThreadList, kStackClasses> thread_lists_;
  std::mutex lock_;
  int32_t active_total_ = 0;
  std::atomic<int32_t> idle_total_{0};
  std::string name_;
  Settings settings_;
  util::Clock* clock_;
  std::mutex reaper_thread_mu_;
  std::thread reaper_thread_;
  bool no_more_reapers_ = false;  // guarded by reaper_thread_mu_
  absl::Mutex reaper_mu_;
  bool stopping_ ABSL_GUARDED_BY(reaper_mu_) = false;
  int64_t reaper_passes_ = 0;  // guarded by lock_
  std::condition_variable state_changed_;
};

}  // namespace thread
