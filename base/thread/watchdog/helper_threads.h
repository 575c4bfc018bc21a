#pragma once

// The base library's watcher threads: the liveness watcher, which once a
// second advances the idle bookkeeping of every registered thread and every
// third second runs the watchdog check; the exit-timeout watcher, which ends
// a process whose exit() hangs; and the memory releaser. All three start only
// when their switch is on (none is, in this system): the two watchers at a
// Thread start, the releaser from its initialiser.

#include <atomic>
#include <functional>
#include <string_view>

#include "absl/time/time.h"

namespace util {
class Clock;
}  // namespace util

namespace thread {

class LiveThread;
class WatchdogList;

namespace watchdog_settings {
extern bool start_liveness_watcher;
extern bool start_exit_timeout_watcher;
extern bool release_memory;  // on by default; needs platform support too
}  // namespace watchdog_settings

// Liveness watcher --------------------------------------------------------------

// Starts the watcher once per process when its switch is on (called on the
// first thread start). Returns whether this call started it.
bool MaybeStartThreadLivenessWatcher();

struct LivenessWatcherOptions {
  util::Clock* clock = nullptr;  // null: real time
  WatchdogList* list = nullptr;  // null: the process-wide list
  // Advances the idle bookkeeping of one registered thread; empty: ticks the
  // thread's synchronisation identity.
  std::function<void(LiveThread&)> tick;
  // Tests: the loop ends once this is set (checked after every sleep).
  std::atomic<bool>* stop = nullptr;
};

// The watcher's body: sleeps a second, ticks every registered thread, and
// runs the watchdog check on the first pass and every third after it.
void RunThreadLivenessWatcher(const LivenessWatcherOptions& options);

// Exit-timeout watcher ----------------------------------------------------------

// How long exit() may take: 30 s, or 180 s when "QUORV_TASK_HANDLE" is set in
// the environment.
absl::Duration ExitTimeout();

struct ExitTimeoutPlan {
  absl::Duration abort_after;     // SIGABRT to the own process
  absl::Duration exit_after;      // then _exit(2)
  absl::Duration backstop_after;  // _exit(2) from a separate thread
};
ExitTimeoutPlan PlanExitTimeout(absl::Duration timeout, bool slow_build);

// Starts the watcher and its at-exit handler once per process when the
// switch is on. Returns whether this call started it.
bool MaybeStartExitTimeoutWatcher();
void MarkExitStarted();
bool ExitStarted();

struct ExitTimeoutActions {
  util::Clock* clock = nullptr;
  const std::atomic<bool>* exit_started = nullptr;  // null: the process flag
  std::function<void(std::string_view)> write_stderr;
  std::function<void()> send_abort;
  std::function<void()> exit_now;
  // Starts the backstop that ends the process after |after|; false when it
  // could not be started.
  std::function<bool(absl::Duration after)> start_backstop;
};
// The watcher's body: waits for exit to start, then follows the plan. Null
// actions are the real ones.
void RunExitTimeoutWatcher(absl::Duration timeout, bool slow_build, ExitTimeoutActions actions);

// Memory releaser -----------------------------------------------------------------

// Whether the platform can hand freed memory back on request (not here).
bool MemoryReleaseSupported();
// The release routine (nothing to do here).
void ReleaseMemoryToSystem();
// The "malloc_memory_release_thread" initialiser: marks the release as
// requested and, when the switch is on and the platform supports it, starts
// the process-wide "MemoryReleaser" thread (a CallableThread, kept for the
// life of the process) once. Returns whether the releaser has been started.
bool StartMemoryReleaser();
bool MemoryReleaseRequested();

namespace internal {
// Tests: stand-ins for the capability query and the release routine; null
// restores the platform's.
void SetMemoryReleasePlatformForTesting(bool (*supported)(), void (*release)());
}  // namespace internal

}  // namespace thread
