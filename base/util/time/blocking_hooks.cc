#include "base/util/time/blocking_hooks.h"

#include <sched.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <mutex>
#include <type_traits>
#include <unordered_map>

#include "absl/base/config.h"
#include "absl/base/internal/raw_logging.h"
#include "absl/base/internal/thread_identity.h"
#include "absl/synchronization/internal/create_thread_identity.h"
#include "absl/synchronization/internal/per_thread_sem.h"
#include "absl/synchronization/internal/waiter.h"
#include "absl/synchronization/mutex.h"
#include "absl/time/clock.h"
#include "base/util/time/scheduling_state.h"

namespace base::scheduling {
namespace {

using absl::base_internal::ThreadIdentity;

constinit thread_local ThreadSchedulingState tls_state;

std::atomic<const SchedulingDowncalls*> g_downcalls{nullptr};

// Identities of bound threads, so that a post can find the record of the
// thread it wakes. Only bound threads are listed; while none is, posting
// never looks here.
std::atomic<int> g_bound_threads{0};
std::mutex& BoundIdentitiesMutex() {
  static std::mutex* const mu = new std::mutex();
  return *mu;
}
std::unordered_map<ThreadIdentity*, ThreadSchedulingState*>& BoundIdentities() {
  static auto* const map = new std::unordered_map<ThreadIdentity*, ThreadSchedulingState*>();
  return *map;
}

}  // namespace

void ThreadSchedulingState::LockBinding() {
  while (binding_lock.exchange(true, std::memory_order_acquire)) {
    while (binding_lock.load(std::memory_order_relaxed)) sched_yield();
  }
}

void ThreadSchedulingState::UnlockBinding() {
  binding_lock.store(false, std::memory_order_release);
}

ThreadSchedulingState& CurrentThreadSchedulingState() { return tls_state; }

const SchedulingDowncalls* InstallSchedulingDowncalls(const SchedulingDowncalls* downcalls) {
  return g_downcalls.exchange(downcalls, std::memory_order_acq_rel);
}

const SchedulingDowncalls* CurrentSchedulingDowncalls() {
  return g_downcalls.load(std::memory_order_acquire);
}

void BindCurrentThread(Schedulable* s) {
  ThreadSchedulingState& state = tls_state;
  ThreadIdentity* identity = absl::synchronization_internal::GetOrCreateCurrentThreadIdentity();
  bool was_bound = state.bound.load(std::memory_order_relaxed) != nullptr;
  if (s != nullptr && !was_bound) {
    std::lock_guard<std::mutex> l(BoundIdentitiesMutex());
    BoundIdentities()[identity] = &state;
    g_bound_threads.fetch_add(1, std::memory_order_acq_rel);
  }
  state.LockBinding();
  state.bound.store(s, std::memory_order_release);
  state.UnlockBinding();
  if (s == nullptr && was_bound) {
    std::lock_guard<std::mutex> l(BoundIdentitiesMutex());
    BoundIdentities().erase(identity);
    g_bound_threads.fetch_sub(1, std::memory_order_acq_rel);
  }
}

Schedulable* CurrentThreadBoundSchedulable() {
  return tls_state.bound.load(std::memory_order_relaxed);
}

}  // namespace base::scheduling

namespace base::internal {
namespace {

using absl::base_internal::ThreadIdentity;
using absl::synchronization_internal::KernelTimeout;
using absl::synchronization_internal::Waiter;
using scheduling::CurrentSchedulingDowncalls;
using scheduling::Schedulable;
using scheduling::ThreadSchedulingState;

ThreadSchedulingState& State() { return scheduling::CurrentThreadSchedulingState(); }

void RawSleepSpinReport(int count, const char* reason) {
  ABSL_RAW_LOG(WARNING, "AbslInternalSleepFor: spinning: %d due to %s", count, reason);
}

void MaybeReport(int count, const char* reason, SleepSpinReporter reporter) {
  if (count == 100 || count == 1000 || count == 10000 || count == 100000) {
    reporter(count, reason);
  }
}

absl::Time DeadlineOf(KernelTimeout t) {
  if (!t.has_timeout()) return absl::InfiniteFuture();
  return absl::TimeFromTimespec(t.MakeAbsTimespec());
}

void BlockedCountAdd(ThreadIdentity* identity, int delta) {
  if (identity->blocked_count_ptr != nullptr) {
    identity->blocked_count_ptr->fetch_add(delta, std::memory_order_relaxed);
  }
}

}  // namespace

void EnterPotentiallyBlockingRegion() {
  if (absl::base_internal::CurrentThreadIdentityIfPresent() == nullptr) return;
  ThreadSchedulingState& state = State();
  Schedulable* bound = state.bound.load(std::memory_order_relaxed);
  if (bound == nullptr) return;
  if (state.pbr_depth++ > 0) return;
  if (state.rescheduling_disabled_depth >= 1) {
    // Inside the scheduling layer: the matching leave undoes this.
    ++state.rescheduling_disabled_depth;
    return;
  }
  CurrentSchedulingDowncalls()->start_pbr(bound);
}

void LeavePotentiallyBlockingRegion() {
  ThreadSchedulingState& state = State();
  Schedulable* bound = state.bound.load(std::memory_order_relaxed);
  if (bound == nullptr) return;
  if (--state.pbr_depth > 0) return;
  if (state.rescheduling_disabled_depth >= 2) {
    --state.rescheduling_disabled_depth;
    return;
  }
  int saved_errno = errno;
  CurrentSchedulingDowncalls()->end_pbr(bound);
  errno = saved_errno;
}

timespec SleepChunk(absl::Duration remaining) {
  if (remaining == absl::InfiniteDuration()) {
    remaining = absl::Seconds(std::numeric_limits<int64_t>::max());
  }
  return absl::ToTimespec(remaining);
}

SleepCounts SleepForWith(absl::Duration d, NanosleepFunction nanosleep_fn,
                         SleepSpinReporter reporter) {
  SleepCounts counts;
  ThreadIdentity* identity = absl::synchronization_internal::GetOrCreateCurrentThreadIdentity();
  BlockedCountAdd(identity, 1);
  const bool blocking = d >= kMinBlockingSleep;
  if (blocking) EnterPotentiallyBlockingRegion();
  absl::Duration remaining = d;
  while (remaining > absl::ZeroDuration()) {
    absl::Duration chunk = remaining == absl::InfiniteDuration()
                               ? absl::Seconds(std::numeric_limits<int64_t>::max())
                               : remaining;
    timespec ts = SleepChunk(chunk);
    while (nanosleep_fn(&ts, &ts) != 0) {
      if (errno == EINTR) {
        MaybeReport(++counts.interrupts, "interrupts", reporter);
        continue;
      }
      MaybeReport(++counts.errors, "errors", reporter);
      break;
    }
    remaining -= chunk;
  }
  if (blocking) LeavePotentiallyBlockingRegion();
  BlockedCountAdd(identity, -1);
  return counts;
}

void SleepFor(absl::Duration d) { SleepForWith(d, &::nanosleep, &RawSleepSpinReport); }

bool PerThreadSemWait(KernelTimeout t) {
  ThreadIdentity* identity = absl::synchronization_internal::GetOrCreateCurrentThreadIdentity();
  int ticker = identity->ticker.load(std::memory_order_relaxed);
  identity->wait_start.store(ticker != 0 ? ticker : 1, std::memory_order_relaxed);
  identity->is_idle.store(false, std::memory_order_relaxed);
  BlockedCountAdd(identity, 1);

  bool woken;
  if (State().bound.load(std::memory_order_relaxed) != nullptr) {
    woken = CurrentSchedulingDowncalls()->yield(/*keep_runnable=*/false, DeadlineOf(t));
  } else {
    woken = Waiter::GetWaiter(identity)->Wait(t);
  }

  BlockedCountAdd(identity, -1);
  identity->is_idle.store(false, std::memory_order_relaxed);
  identity->wait_start.store(0, std::memory_order_relaxed);
  return woken;
}

void PerThreadSemPost(ThreadIdentity* identity) {
  using namespace scheduling;
  if (g_bound_threads.load(std::memory_order_acquire) > 0) {
    std::lock_guard<std::mutex> l(BoundIdentitiesMutex());
    auto it = BoundIdentities().find(identity);
    if (it != BoundIdentities().end()) {
      ThreadSchedulingState* target = it->second;
      target->LockBinding();
      Schedulable* s = target->bound.load(std::memory_order_relaxed);
      if (s != nullptr) {
        CurrentSchedulingDowncalls()->wake(s);
        target->UnlockBinding();
        return;
      }
      target->UnlockBinding();
    }
  }
  Waiter::GetWaiter(identity)->Post();
}

void MutexYield() {
  if (absl::base_internal::CurrentThreadIdentityIfPresent() != nullptr) {
    ThreadSchedulingState& state = State();
    if (state.bound.load(std::memory_order_relaxed) != nullptr &&
        state.rescheduling_disabled_depth == 0) {
      CurrentSchedulingDowncalls()->yield(/*keep_runnable=*/true, absl::InfiniteFuture());
      return;
    }
  }
  sched_yield();
}

}  // namespace base::internal

// Debian's Abseil 20220623 declares these four replaceable hooks (weak in its
// shared libraries, reached through the PLT) with exactly the signatures
// below; the declarations come from its headers, so a changed signature stops
// the build instead of silently missing the override.
#if defined(ABSL_LTS_RELEASE_VERSION) && ABSL_LTS_RELEASE_VERSION == 20220623
#define ORV_REPLACE_ABSEIL_HOOKS 1
extern "C" {

void ABSL_INTERNAL_C_SYMBOL(AbslInternalSleepFor)(absl::Duration duration) {
  base::internal::SleepFor(duration);
}

void ABSL_INTERNAL_C_SYMBOL(AbslInternalPerThreadSemPost)(
    absl::base_internal::ThreadIdentity* identity) {
  base::internal::PerThreadSemPost(identity);
}

bool ABSL_INTERNAL_C_SYMBOL(AbslInternalPerThreadSemWait)(
    absl::synchronization_internal::KernelTimeout t) {
  return base::internal::PerThreadSemWait(t);
}

void ABSL_INTERNAL_C_SYMBOL(AbslInternalMutexYield)() { base::internal::MutexYield(); }

}  // extern "C"
#endif

namespace base::internal {

bool AbseilHooksReplaced() {
#ifdef ORV_REPLACE_ABSEIL_HOOKS
  return true;
#else
  return false;
#endif
}

}  // namespace base::internal
