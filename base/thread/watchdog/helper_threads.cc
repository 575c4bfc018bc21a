#include "base/thread/watchdog/helper_threads.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "absl/synchronization/internal/per_thread_sem.h"
#include "absl/time/clock.h"
#include "base/init/module_initializer.h"
#include "base/thread/live_thread.h"
#include "base/thread/thread.h"
#include "base/thread/watchdog/watchdog.h"
#include "base/util/time/clock.h"

namespace thread {

namespace watchdog_settings {
bool start_liveness_watcher = false;
bool start_exit_timeout_watcher = false;
bool release_memory = true;
}  // namespace watchdog_settings

namespace {

std::atomic<bool> g_exit_started{false};
std::atomic<bool> g_memory_release_requested{false};

// Advances the thread's idle counter and wakes it when it has waited too long
// without marking itself idle, so that it can.
void TickIdentity(LiveThread& t) {
  if (t.identity() != nullptr) absl::synchronization_internal::PerThreadSem::Tick(t.identity());
}

bool (*g_memory_release_supported)() = nullptr;  // null: the platform's answer
void (*g_memory_release_routine)() = nullptr;    // null: ReleaseMemoryToSystem

void LivenessWatcherMain(void*) { RunThreadLivenessWatcher(LivenessWatcherOptions{}); }

void ExitTimeoutWatcherMain(void*) {
  RunExitTimeoutWatcher(ExitTimeout(), /*slow_build=*/false, ExitTimeoutActions{});
}

struct Backstop {
  absl::Duration after;
};

void* BackstopMain(void* arg) {
  absl::Duration after = static_cast<Backstop*>(arg)->after;
  delete static_cast<Backstop*>(arg);
  absl::SleepFor(after);
  _exit(2);
}

bool StartBackstopThread(absl::Duration after) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  bool ok = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED) == 0;
  pthread_t tid;
  auto* arg = new Backstop{after};
  ok = ok && pthread_create(&tid, &attr, &BackstopMain, arg) == 0;
  if (!ok) delete arg;
  pthread_attr_destroy(&attr);
  return ok;
}

}  // namespace

bool MaybeStartThreadLivenessWatcher() {
  if (!watchdog_settings::start_liveness_watcher) return false;
  static std::once_flag once;
  bool started = false;
  std::call_once(once, [&] {
    StartHelperThread(&LivenessWatcherMain, nullptr);
    started = true;
  });
  return started;
}

void RunThreadLivenessWatcher(const LivenessWatcherOptions& options) {
  util::Clock* clock = options.clock != nullptr ? options.clock : util::Clock::RealClock();
  WatchdogList* list = options.list != nullptr ? options.list : WatchdogList::Default();
  const std::function<void(LiveThread&)> tick = options.tick ? options.tick : TickIdentity;
  LiveThread::Ensure("ThreadLivenessWatcher");
  int countdown = 1;  // the first check comes after the first second
  while (true) {
    clock->Sleep(absl::Seconds(1));
    if (options.stop != nullptr && options.stop->load()) return;
    ForEachLiveThread([&](LiveThread& t) { tick(t); });
    if (--countdown == 0) {
      list->Check();
      countdown = 3;
    }
  }
}

absl::Duration ExitTimeout() {
  return getenv("QUORV_TASK_HANDLE") != nullptr ? absl::Seconds(180) : absl::Seconds(30);
}

ExitTimeoutPlan PlanExitTimeout(absl::Duration timeout, bool slow_build) {
  const int64_t m = slow_build ? 5 : 1;
  const absl::Duration g = absl::Seconds(slow_build ? 75 : 15);
  ExitTimeoutPlan plan;
  plan.abort_after = timeout * m;
  plan.exit_after = plan.abort_after + g;
  plan.backstop_after = plan.abort_after + g + absl::Seconds(5);
  return plan;
}

void MarkExitStarted() { g_exit_started.store(true); }
bool ExitStarted() { return g_exit_started.load(); }

bool MaybeStartExitTimeoutWatcher() {
  if (!watchdog_settings::start_exit_timeout_watcher) return false;
  static std::once_flag once;
  bool started = false;
  std::call_once(once, [&] {
    std::atexit(&MarkExitStarted);
    StartHelperThread(&ExitTimeoutWatcherMain, nullptr);
    started = true;
  });
  return started;
}

void RunExitTimeoutWatcher(absl::Duration timeout, bool slow_build, ExitTimeoutActions actions) {
  util::Clock* clock = actions.clock != nullptr ? actions.clock : util::Clock::RealClock();
  const std::atomic<bool>* exit_started =
      actions.exit_started != nullptr ? actions.exit_started : &g_exit_started;
  if (!actions.write_stderr) actions.write_stderr = &WriteStderr;
  if (!actions.send_abort) actions.send_abort = [] { kill(getpid(), SIGABRT); };
  if (!actions.exit_now) actions.exit_now = [] { _exit(2); };
  if (!actions.start_backstop) actions.start_backstop = &StartBackstopThread;

  LiveThread::Ensure("ExitTimeoutWatcher");
  while (!exit_started->load()) clock->Sleep(absl::Seconds(1));
  const ExitTimeoutPlan plan = PlanExitTimeout(timeout, slow_build);
  if (!actions.start_backstop(plan.backstop_after)) {
    actions.exit_now();
    return;
  }
  clock->Sleep(plan.abort_after);
  actions.write_stderr("exit() hanging: killing process with SIGABRT\n");
  actions.send_abort();
  clock->Sleep(plan.exit_after - plan.abort_after);
  actions.write_stderr("exit() hanging: exiting process with _exit()\n");
  actions.exit_now();
}

bool MemoryReleaseSupported() {
  return g_memory_release_supported != nullptr ? g_memory_release_supported() : false;
}

void ReleaseMemoryToSystem() {}

bool StartMemoryReleaser() {
  g_memory_release_requested.store(true);
  if (!watchdog_settings::release_memory || !MemoryReleaseSupported()) return false;
  // Held for the life of the process.
  static CallableThread* releaser = [] {
    void (*release)() = g_memory_release_routine != nullptr ? g_memory_release_routine : &ReleaseMemoryToSystem;
    auto* t = new CallableThread(ThreadOptions(), "MemoryReleaser", release);
    t->Start();
    return t;
  }();
  (void)releaser;
  return true;
}

bool MemoryReleaseRequested() { return g_memory_release_requested.load(); }

namespace internal {
void SetMemoryReleasePlatformForTesting(bool (*supported)(), void (*release)()) {
  g_memory_release_supported = supported;
  g_memory_release_routine = release;
}
}  // namespace internal

namespace {
// Every Thread start goes through here; a switch set before a start takes
// effect at that start.
void StartSwitchedOnWatchers() {
  MaybeStartExitTimeoutWatcher();
  MaybeStartThreadLivenessWatcher();
}
const bool watcher_starter_installed = [] {
  internal::SetWatcherStarter(&StartSwitchedOnWatchers);
  return true;
}();
}  // namespace

}  // namespace thread

// Registered with the other module initialisers; nothing in this system runs
// them.
REGISTER_MODULE_INITIALIZER(malloc_memory_release_thread, { thread::StartMemoryReleaser(); })
