#pragma once

// Named operating-system threads. A Thread is started once with its options
// and a name prefix, is registered in the live-thread registry for its whole
// run as "<prefix>/<n>" (the OS thread name is the first 15 characters of
// that, the most Linux keeps), and a joinable one is joined exactly once.

#include <pthread.h>
#include <semaphore.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "absl/functional/any_invocable.h"
#include "absl/time/time.h"
#include "base/thread/live_thread.h"

namespace thread {

class ThreadOptions {
 public:
  static constexpr int kNormalScheduling = 1;
  static constexpr int kRealTimeFifoScheduling = 3;

  // Stack and guard sizes start from the process-wide defaults.
  ThreadOptions();

  // Bytes; 0 means the built-in default of 1,998,848 bytes.
  int64_t stack_size() const { return stack_size_; }
  ThreadOptions& set_stack_size(int64_t bytes) {
    stack_size_ = bytes;
    return *this;
  }
  // Bytes below the stack; 0 means 1 MiB.
  int64_t guard_size() const { return guard_size_; }
  ThreadOptions& set_guard_size(int64_t bytes) {
    guard_size_ = bytes;
    return *this;
  }
  // kNormalScheduling or kRealTimeFifoScheduling.
  int scheduling_class() const { return scheduling_class_; }
  ThreadOptions& set_scheduling_class(int c) {
    scheduling_class_ = c;
    return *this;
  }
  // Real-time priority; negative means one below the highest FIFO priority.
  int priority() const { return priority_; }
  ThreadOptions& set_priority(int p) {
    priority_ = p;
    return *this;
  }
  // Amount by which the new thread changes its own nice value (0: none).
  int nice_level() const { return nice_level_; }
  ThreadOptions& set_nice_level(int n) {
    nice_level_ = n;
    return *this;
  }
  // Joinable threads must be joined; others run detached.
  bool joinable() const { return joinable_; }
  ThreadOptions& set_joinable(bool j) {
    joinable_ = j;
    return *this;
  }

 private:
  int64_t stack_size_;
  int64_t guard_size_;
  int scheduling_class_ = kNormalScheduling;
  int priority_ = -1;
  int nice_level_ = 0;
  // Carried along; starting a thread does not read them.
  int reserved_a_ = -1;
  int reserved_b_ = -1;
  bool joinable_ = false;
};

// Process-wide defaults for new ThreadOptions (0 in this system).
void SetDefaultThreadStackSize(int64_t bytes);
void SetDefaultThreadGuardSize(int64_t bytes);

// How long process exit may take before the exit watcher ends it: 180 s when
// the environment names a cluster task (QUORV_TASK_HANDLE), else 30 s. Read
// once, at start-up.
absl::Duration ProcessExitTimeout();

// True for "" and for text of A-Z, a-z, 0-9, '-' and '_' not starting with a
// digit.
bool IsValidThreadNamePrefix(std::string_view prefix);

class Thread {
 public:
  Thread();
  // An invalid prefix is logged and accepted.
  Thread(const ThreadOptions& options, std::string_view name_prefix);
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  // Logs a leak when a started joinable thread was never joined.
  virtual ~Thread();

  // Only before Start(); an invalid prefix here is fatal.
  void SetNamePrefix(std::string_view name_prefix);
  const std::string& name_prefix() const { return name_prefix_; }

  // Options may be changed only before Start().
  ThreadOptions* mutable_options();
  const ThreadOptions& options() const { return options_; }

  // Starts the thread; a second call is fatal.
  void Start();
  // Waits for a joinable thread to end. Fatal on a detached or never-started
  // thread, or when called twice.
  void Join();

  pthread_t tid() const { return tid_; }
  bool started() const { return created_; }

 protected:
  // The body, run on the new thread.
  virtual void Run() = 0;

 private:
  static void* ThreadBody(void* arg);
  void CreateWithRetries(pthread_attr_t* attr, bool real_time);

  pthread_t tid_{};
  sem_t tid_set_sem_;
  bool created_ = false;
  bool needs_join_ = false;
  int32_t creator_depth_ = 0;
  std::string name_prefix_;
  ThreadOptions options_;
  void* creator_stack_[kMaxStackDepth] = {};
};

// A thread whose body is a stored callable; the creator owns the object.
class CallableThread : public Thread {
 public:
  CallableThread(const ThreadOptions& options, std::string_view name_prefix,
                 absl::AnyInvocable<void()> body);
  ~CallableThread() override;

 protected:
  void Run() override;

 private:
  absl::AnyInvocable<void()> body_;
};

// Runs a callable once on a new detached thread, with the creator's context
// installed; the object deletes itself when the callable returns.
void StartDetachedThread(std::string_view name_prefix, absl::AnyInvocable<void()> body);

// Hooks run, in registration order, when a thread started here leaves through
// pthread_exit() or cancellation (not on a normal return).
void AddThreadExitHook(std::function<void()> hook);

// Starts a raw detached pthread (no Thread object, no registration) with a
// small stack, for watcher threads. Failures are fatal.
void StartHelperThread(void (*fn)(void*), void* arg);

namespace internal {

// What Start() hands to the system for given options.
struct ThreadStartSettings {
  size_t stack_bytes;
  size_t guard_bytes;
  bool real_time;
  int priority;  // the FIFO priority when real_time
};
ThreadStartSettings ComputeThreadStartSettings(const ThreadOptions& options);

// The watcher library installs this; Start() calls it every time, and it
// starts each watcher whose process-wide switch is on, once per process.
using WatcherStarter = void (*)();
void SetWatcherStarter(WatcherStarter starter);

// Seams for the creation retries (tests only); null restores the real ones.
using PthreadCreateFunction = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
using RetrySleepFunction = void (*)(absl::Duration);
using SuperuserQuery = bool (*)();
void SetThreadCreationHooksForTesting(PthreadCreateFunction create, RetrySleepFunction sleep,
                                      SuperuserQuery is_superuser);

}  // namespace internal
}  // namespace thread
