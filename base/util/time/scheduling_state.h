#pragma once

// The per-thread scheduling record that the blocking hooks consult, and the
// downcalls through which they reach a scheduling domain.
//
// A thread is "bound" while it runs a schedulable of a scheduling domain (the
// fiber library's cooperative mode). Unbound threads, which are all threads
// unless that mode is switched on, take the plain operating-system paths.

#include <atomic>
#include <cstdint>

#include "absl/time/time.h"

namespace base::scheduling {

class Schedulable;

// Bits of ThreadSchedulingState::operation_flags.
inline constexpr int32_t kInSchedulingOperation = 1;
inline constexpr int32_t kRunningDeferredActions = 2;
inline constexpr int32_t kDeferredActionsPending = 4;
inline constexpr int32_t kMustSwitch = 8;

struct ThreadSchedulingState {
  // The schedulable this thread runs, or null. Written by the owning thread
  // under |binding_lock|; other threads read it only under that lock.
  std::atomic<Schedulable*> bound{nullptr};
  std::atomic<bool> binding_lock{false};
  // While above zero the hooks never call into the domain, so that locking
  // done by the scheduling layer itself does not recurse into it.
  int32_t rescheduling_disabled_depth = 0;
  // Nesting depth of potentially blocking regions.
  int32_t pbr_depth = 0;
  int32_t operation_flags = 0;

  void LockBinding();
  void UnlockBinding();
};

// The calling thread's record (constant-initialised; needs no set-up).
ThreadSchedulingState& CurrentThreadSchedulingState();

// What a scheduling domain does for the hooks. Installed by the fiber
// library before it binds any thread.
struct SchedulingDowncalls {
  // Enters or leaves a potentially blocking region for |s|, the calling
  // thread's bound schedulable.
  void (*start_pbr)(Schedulable* s);
  void (*end_pbr)(Schedulable* s);
  // Gives up the calling thread's slot; returns false when |deadline| passed
  // before the thread got a slot back.
  bool (*yield)(bool keep_runnable, absl::Time deadline);
  // Wakes |s| by one and runs whatever the wake-up hands a slot to.
  void (*wake)(Schedulable* s);
};

// Installs |downcalls| (null removes them); returns the previous table.
const SchedulingDowncalls* InstallSchedulingDowncalls(const SchedulingDowncalls* downcalls);
const SchedulingDowncalls* CurrentSchedulingDowncalls();

// Binds the calling thread to |s| (null unbinds it).
void BindCurrentThread(Schedulable* s);
Schedulable* CurrentThreadBoundSchedulable();

}  // namespace base::scheduling
