#include "base/thread/fiber/fiber.h"

#include <algorithm>
#include <utility>

#include "absl/base/internal/raw_logging.h"
#include "base/thread/fiber/default_domain.h"
#include "base/thread/fiber/fiber_check.h"
#include "base/thread/fiber/fiber_counters.h"
#include "base/thread/fiber/fiber_settings.h"
#include "base/thread/fiber/fiber_thread_pool.h"
#include "base/thread/fiber/ordered_scheduler.h"
#include "base/thread/fiber/scheduling.h"
#include "base/thread/fiber/select.h"
#include "base/init/module_initializer.h"
#include "base/thread/live_thread.h"
#include "base/thread/thread.h"
#include "base/util/time/scheduling_state.h"

// Registered with the other module initialisers; whoever runs them installs
// the hook.
REGISTER_MODULE_INITIALIZER(fiber_thread_exit_handler, {
  thread::AddThreadExitHook(&thread::Fiber::ClearCurrentFiberOnThreadExit);
})

namespace thread {
namespace internal {

int64_t FiberStackSizeOf(void* fiber) { return static_cast<Fiber*>(fiber)->stack_size(); }

}  // namespace internal

namespace {

using Counters = internal::PerDomainCounters;

thread_local Fiber* tls_current_fiber = nullptr;

}  // namespace

Fiber* Fiber::Current() { return tls_current_fiber; }

void Fiber::ClearCurrentFiberOnThreadExit() { tls_current_fiber = nullptr; }

Fiber::Fiber(Options options, std::function<void()> body) : Fiber(std::move(options), std::move(body), false) {}

void Fiber::StartDetached(Options options, std::function<void()> body) {
  new Fiber(std::move(options), std::move(body), true);
}

Fiber::Fiber(Options options, std::function<void()> body, bool detached)
    : detached_(detached),
      body_(std::move(body)),
      context_(std::move(options.context)),
      name_(std::move(options.name)),
      stack_size_(options.stack_size) {
  if (fiber_settings::use_tree_scheduler) {
    owns_tree_scheduler_ref_ = true;
    if (options.tree_scheduler != nullptr) {
      tree_scheduler_ = options.tree_scheduler;
      tree_scheduler_->Ref();
    } else {
      base::scheduling::Scheduler* parent =
          options.parent_scheduler != nullptr ? options.parent_scheduler : DefaultRootScheduler();
      int32_t slots = options.max_slots >= 1 ? std::min(parent->num_slots(), options.max_slots)
                                             : std::max(1, options.slot_count);
      auto* scheduler = new OrderedScheduler(parent, slots);
      scheduler->Ref();
      // Shut down at once, so that it ends with the fiber's reference.
      scheduler->Shutdown();
      tree_scheduler_ = scheduler;
    }
  }

  if (options.parent != nullptr) {
    parent_ = options.parent;
    if (tree_scheduler_ == nullptr) tree_scheduler_ = parent_->tree_scheduler_;
    absl::MutexLock pl(&parent_->mu_);
    FIBER_CHECK_NAMED(parent_->state_ == RUNNING, "state_ == RUNNING",
                      "a child fiber needs a running parent");
    if (parent_->first_child_ == nullptr) {
      parent_->first_child_ = this;
      next_sibling_ = prev_sibling_ = this;
    } else {
      Fiber* first = parent_->first_child_;
      Fiber* last = first->prev_sibling_;
      prev_sibling_ = last;
      next_sibling_ = first;
      last->next_sibling_ = this;
      first->prev_sibling_ = this;
    }
    absl::MutexLock l(&mu_);
    if (parent_->cancelled_.HasBeenNotified()) {
      cancelled_.Notify();
      Count(Counters::kCancelled, 1);
    }
    deadline_ = parent_->deadline_;
  } else {
    absl::MutexLock l(&mu_);
    deadline_ = absl::InfiniteFuture();
  }
  Count(Counters::kCreated, 1);
  Count(Counters::kLive, 1);

  const absl::Time context_deadline = context_.deadline();
  if (context_deadline == absl::InfinitePast()) {
    Cancel();
  } else if (context_deadline != absl::InfiniteFuture()) {
    absl::MutexLock l(&mu_);
    if (context_deadline < deadline_) {
      deadline_ = context_deadline;
      if (!options.no_deadline_timer && !cancelled_.HasBeenNotified()) {
        timer_armed_ = true;
        timer_.ScheduleAt(
            [this] {
              Count(Counters::kDeadlineExceeded, 1);
              Cancel();
            },
            /*no_wait=*/false, context_deadline);
      }
    }
  }

  if (tree_scheduler_ != nullptr) {
    base::scheduling::Domain* domain = tree_scheduler_->domain();
    base::scheduling::Schedulable* s =
        domain->NewSchedulable(tree_scheduler_, &Fiber::BodyRunnerEntry, this);
    s->set_managed_flag(base::scheduling::kFlagRunsFiber);
    base::scheduling::Schedulable* next = base::scheduling::DomainWake(s, 1);
    if (next != nullptr) base::scheduling::DomainOf(next)->RunSchedulable(next);
  } else {
    FiberThreadPool::Default()->Run(stack_size_, [this] { BodyRunner(); });
  }
}

Fiber::~Fiber() {
  {
    absl::MutexLock l(&mu_);
    if (state_ != JOINED) {
      ABSL_RAW_LOG(FATAL,
                   "Check %s failed: F %p attempting to destroy an unjoined Fiber.  (Did you "
                   "forget to Join() on a child?)",
                   "JOINED == state_", static_cast<void*>(this));
    }
  }
  // Waits for a deadline callback that may still run.
  timer_.Cancel(/*no_wait=*/false);
}

void Fiber::BodyRunnerEntry(void* fiber) { static_cast<Fiber*>(fiber)->BodyRunner(); }

void Fiber::BodyRunner() {
  Fiber* previous = tls_current_fiber;
  tls_current_fiber = this;
  SetCurrentFiberName(name_.data(), name_.size());
  Count(Counters::kRunning, 1);
  {
    absl::MutexLock l(&mu_);
    state_ = RUNNING;
  }
  Context::SwapWithCurrent(context_);
  body_();
  body_ = nullptr;
  Context::SwapWithCurrent(context_);
  tls_current_fiber = previous;
  Count(Counters::kRunning, -1);
  if (base::scheduling::Schedulable* s = base::scheduling::CurrentThreadBoundSchedulable()) {
    s->clear_flag(base::scheduling::kFlagRunsFiber);
  }
  ClearCurrentFiberName();
  // Once finished, a joinable fiber may be joined and destroyed at any time.
  const bool detached = detached_;
  Finish();
  if (detached) {
    Finalize(/*release_context=*/true);
    delete this;
  }
}

void Fiber::Finish() {
  absl::MutexLock l(&mu_);
  if (state_ == kCreated || state_ == RUNNING) {
    Count(Counters::kFinished, 1);
    Count(Counters::kLive, -1);
  }
  // Every fiber that took a reference drops it here, children included
  // (otherwise a child's scheduler would never be freed).
  if (owns_tree_scheduler_ref_ && tree_scheduler_ != nullptr) {
    tree_scheduler_->Unref();
    tree_scheduler_ = nullptr;
  }
  state_ = kFinished;
  if (first_child_ == nullptr) {
    context_ = Context();
    done_.Notify();
  }
}

void Fiber::Finalize(bool release_context) {
  Select({done_.OnNotified()});
  if (release_context) {
    absl::MutexLock l(&mu_);
    context_ = Context();
  }
  MarkJoined();
}

void Fiber::MarkJoined() {
  // Parents are locked before their children, as cancellation does.
  if (parent_ != nullptr) parent_->mu_.Lock();
  mu_.Lock();
  if (state_ != JOINED) {
    state_ = JOINED;
    if (parent_ != nullptr) {
      if (next_sibling_ == this) {
        parent_->first_child_ = nullptr;
      } else {
        prev_sibling_->next_sibling_ = next_sibling_;
        next_sibling_->prev_sibling_ = prev_sibling_;
        if (parent_->first_child_ == this) parent_->first_child_ = next_sibling_;
      }
      next_sibling_ = prev_sibling_ = nullptr;
      if (parent_->state_ == kFinished && parent_->first_child_ == nullptr) {
        parent_->context_ = Context();
        parent_->done_.Notify();
      }
    }
  }
  mu_.Unlock();
  if (parent_ != nullptr) parent_->mu_.Unlock();
}

void Fiber::Join() {
  Fiber* current = Current();
  FIBER_CHECK_NAMED(this != current, "this != current_fiber", "Fiber trying to join itself!");
  if (parent_ != nullptr) {
    FIBER_CHECK_NAMED(parent_ == current, "parent_ == current_fiber",
                      "Join() called from non-parent fiber");
  }
  Finalize(/*release_context=*/false);
}

void Fiber::Cancel() { CancelSubtree(this); }

void Fiber::CancelSubtree(Fiber* f) {
  f->mu_.Lock();
  if (!f->cancelled_.HasBeenNotified() && f->first_child_ != nullptr) {
    // Children are notified before their parent; the parent stays locked.
    Fiber* first = f->first_child_;
    Fiber* c = first;
    do {
      CancelSubtree(c);
      c = c->next_sibling_;
    } while (c != first);
  }
  f->FinishCancelLocked();
  f->mu_.Unlock();
}

void Fiber::FinishCancelLocked() {
  if (cancelled_.HasBeenNotified()) return;
  if (timer_armed_) {
    // No waiting: the deadline callback itself may be what cancels us.
    timer_.ScheduleAt(nullptr, /*no_wait=*/true, TimedCall::kIdle);
    timer_armed_ = false;
  }
  Count(Counters::kCancelled, 1);
  cancelled_.Notify();
}

absl::Time Fiber::deadline() const {
  absl::MutexLock l(&mu_);
  return deadline_;
}

Fiber::State Fiber::state() const {
  absl::MutexLock l(&mu_);
  return state_;
}

void Fiber::Count(int counter, int64_t delta) {
  if (!fiber_settings::use_tree_scheduler && tree_scheduler_ == nullptr && !counters_looked_up_) {
    return;  // counted only with scheduling domains
  }
  if (!counters_looked_up_) {
    counters_looked_up_ = true;
    if (tree_scheduler_ == nullptr) {
      ABSL_RAW_LOG(ERROR, "A fiber's tree_scheduler_ is unexpectedly missing");
      return;
    }
    if (tree_scheduler_->domain() == nullptr) {
      ABSL_RAW_LOG(ERROR, "A fiber's tree_scheduler_->domain() is unexpectedly missing");
      return;
    }
    counters_ = tree_scheduler_->domain()->counters();
  }
  if (counters_ != nullptr) counters_->Add(static_cast<Counters::Counter>(counter), kind_, delta);
}

}  // namespace thread
