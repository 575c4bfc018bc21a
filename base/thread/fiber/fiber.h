#pragma once

// thread::Fiber runs a callable concurrently with its creator. A joinable
// fiber is joined by its creator (or parent) before being destroyed; a
// detached one cleans up after itself. Each fiber carries a context (with an
// optional deadline) installed on the thread while its body runs, a
// cancellation event notified when it is cancelled or its deadline passes,
// and a completion event that Join waits on. Fibers form trees through an
// optional parent; cancelling a fiber cancels its whole subtree.
//
// By default each fiber runs preemptively on a thread of the fiber thread
// pool; with fiber_settings::use_tree_scheduler each fiber tree gets a
// scheduler in a scheduling domain instead.
//
// Fatal programming errors: joining oneself, joining from a fiber that is not
// the parent, destroying an unjoined fiber, adding a child to a parent that
// is not running.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "absl/synchronization/mutex.h"
#include "absl/time/time.h"
#include "base/thread/context.h"
#include "base/thread/fiber/permanent_event.h"
#include "base/thread/fiber/timed_call.h"

namespace base::scheduling {
class Scheduler;
}  // namespace base::scheduling

namespace thread {

namespace internal {
struct PerDomainCounters;
}  // namespace internal

class Fiber {
 public:
  struct Options {
    std::string name;
    int64_t stack_size = 0;  // 0: the default
    // Slots of a new tree scheduler: max_slots (capped by the parent's) when
    // 1 or more, else max(1, slot_count).
    int32_t slot_count = 1;
    int32_t max_slots = 0;
    // Parent of a new tree scheduler (null: the default domain's root).
    base::scheduling::Scheduler* parent_scheduler = nullptr;
    // A tree scheduler to use instead of a new one.
    base::scheduling::Scheduler* tree_scheduler = nullptr;
    // Installed as the thread's current context while the body runs; its
    // deadline cancels the fiber when it passes.
    Context context;
    // Record the deadline but arm no timer.
    bool no_deadline_timer = false;
    // Parent fiber (null: a root fiber). The parent must be running, and
    // must join this fiber.
    Fiber* parent = nullptr;
  };

  enum State : uint8_t { kCreated = 0, RUNNING = 1, kFinished = 2, JOINED = 3 };
  static constexpr int kKind = 3;

  // Creates and starts a joinable fiber.
  Fiber(Options options, std::function<void()> body);
  // Creates and starts a detached fiber, which deletes itself after its
  // body has ended.
  static void StartDetached(Options options, std::function<void()> body);

  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;
  // Only for joined fibers.
  ~Fiber();

  // Waits until the body and every child have ended, and marks the fiber
  // joined.
  void Join();
  // Cancels the fiber and its subtree: their cancellation events are
  // notified, children before parents. The bodies decide how to react.
  void Cancel();

  PermanentEvent* cancelled() { return &cancelled_; }
  bool IsCancelled() const { return cancelled_.HasBeenNotified(); }
  PermanentEvent* done() { return &done_; }

  absl::Time deadline() const;
  State state() const;
  const std::string& name() const { return name_; }
  int64_t stack_size() const { return stack_size_; }
  base::scheduling::Scheduler* tree_scheduler() const { return tree_scheduler_; }

  // The fiber whose body runs on the calling thread, or null.
  static Fiber* Current();

  // Clears the calling thread's current fiber; registered as a thread-exit
  // hook by the start-up that uses fibers.
  static void ClearCurrentFiberOnThreadExit();

 private:
  Fiber(Options options, std::function<void()> body, bool detached);

  static void BodyRunnerEntry(void* fiber);
  void BodyRunner();
  void Finish();
  void Finalize(bool release_context);
  void MarkJoined();
  static void CancelSubtree(Fiber* f);
  // With mu_ held: notifies the cancellation event once.
  void FinishCancelLocked() ABSL_EXCLUSIVE_LOCKS_REQUIRED(mu_);
  void Count(int counter, int64_t delta);

  std::shared_ptr<internal::PerDomainCounters> counters_;
  bool counters_looked_up_ = false;
  mutable absl::Mutex mu_;
  const int kind_ = kKind;
  const bool detached_;
  bool timer_armed_ ABSL_GUARDED_BY(mu_) = false;
  State state_ ABSL_GUARDED_BY(mu_) = kCreated;
  Fiber* parent_ = nullptr;
  Fiber* first_child_ ABSL_GUARDED_BY(mu_) = nullptr;
  Fiber* next_sibling_ = nullptr;  // guarded by the parent's mu_
  Fiber* prev_sibling_ = nullptr;  // guarded by the parent's mu_
  PermanentEvent cancelled_;
  PermanentEvent done_;
  std::function<void()> body_;
  base::scheduling::Scheduler* tree_scheduler_ = nullptr;
  bool owns_tree_scheduler_ref_ = false;
  Context context_;
  std::string name_;
  int64_t stack_size_;
  absl::Time deadline_ ABSL_GUARDED_BY(mu_);
  TimedCall timer_;
};

}  // namespace thread
