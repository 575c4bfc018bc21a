#include "base/thread/thread.h"

#include <errno.h>
#include <execinfo.h>
#include <sched.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "absl/base/internal/raw_logging.h"
#include "absl/strings/escaping.h"
#include "absl/strings/str_cat.h"
#include "absl/synchronization/mutex.h"
#include "absl/time/clock.h"
#include "base/init/vlog.h"
#include "base/util/time/blocking_hooks.h"
#include "base/thread/context.h"
#include "base/thread/stack_dump.h"

namespace thread {
namespace {

constexpr int64_t kBuiltInStackSize = 1998848;  // 0x1E8000
constexpr int64_t kBuiltInGuardSize = 1 << 20;
constexpr int64_t kMinimumStackSize = 16384;
constexpr int kMaxEagainRetries = 20;

std::atomic<int64_t> default_stack_size{0};
std::atomic<int64_t> default_guard_size{0};

size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

size_t RoundUpToPages(int64_t bytes) {
  const size_t page = PageSize();
  return (static_cast<size_t>(bytes) + page - 1) / page * page;
}

void RealSleep(absl::Duration d) { absl::SleepFor(d); }
bool RealIsSuperuser() { return geteuid() == 0; }

std::atomic<internal::PthreadCreateFunction> create_function{&pthread_create};
std::atomic<internal::RetrySleepFunction> retry_sleep{&RealSleep};
std::atomic<internal::SuperuserQuery> is_superuser{&RealIsSuperuser};
std::atomic<internal::WatcherStarter> watcher_starter{nullptr};

// Thread-exit hooks, in registration order. Entries are never removed.
struct ExitHooks {
  std::mutex mu;
  std::vector<std::function<void()>> hooks;
};
ExitHooks& Hooks() {
  static ExitHooks* hooks = new ExitHooks;
  return *hooks;
}

void WriteToStderr(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(STDERR_FILENO, text.data(), text.size());
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
}

// Runs when a thread leaves through pthread_exit() or cancellation.
void RunThreadExitActions(void*) {
  std::string report;
  auto append = [&report](std::string_view chunk) { report.append(chunk); };
  LiveThread* self = LiveThread::Current();
  ThreadStackResult result;
  CaptureCurrentThreadStack(&result, 1);
  if (self != nullptr) {
    FormatThreadStack(*self, &result, SymbolizeStacktrace(), append);
  } else {
    for (int i = 0; i < result.depth; ++i) report += absl::StrCat("    @ ", absl::Hex(result.pcs[i]), "\n");
  }
  WriteInterpreterLockLine(append);
  WriteToStderr(report);
  ABSL_RAW_LOG(ERROR, "%s", report.c_str());

  // A snapshot, so that a hook may register another without deadlocking.
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard<std::mutex> lock(Hooks().mu);
    hooks = Hooks().hooks;
  }
  for (auto& hook : hooks) hook();
}

// Runs a callable with its creator's context, then deletes itself.
class DetachedThread : public Thread {
 public:
  DetachedThread(std::string_view name_prefix, absl::AnyInvocable<void()> body)
      : Thread(ThreadOptions(), name_prefix),
        body_(util::functional::internal::MakeWithContext(std::move(body))) {}

 protected:
  void Run() override {
    body_();
    delete this;
  }

 private:
  util::functional::internal::WithContextFunctorImpl<absl::AnyInvocable<void()>> body_;
};

}  // namespace

ThreadOptions::ThreadOptions()
    : stack_size_(default_stack_size.load(std::memory_order_relaxed)),
      guard_size_(default_guard_size.load(std::memory_order_relaxed)) {}

absl::Duration ProcessExitTimeout() {
  static const absl::Duration timeout =
      getenv("QUORV_TASK_HANDLE") != nullptr ? absl::Seconds(180) : absl::Seconds(30);
  return timeout;
}

namespace {
// Read during static initialisation, as the thread library starts.
const absl::Duration exit_timeout_at_start = ProcessExitTimeout();
}  // namespace

void SetDefaultThreadStackSize(int64_t bytes) { default_stack_size.store(bytes); }
void SetDefaultThreadGuardSize(int64_t bytes) { default_guard_size.store(bytes); }

bool IsValidThreadNamePrefix(std::string_view prefix) {
  if (prefix.empty()) return true;
  if (prefix[0] >= '0' && prefix[0] <= '9') return false;
  return std::all_of(prefix.begin(), prefix.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

Thread::Thread() : Thread(ThreadOptions(), "") {}

Thread::Thread(const ThreadOptions& options, std::string_view name_prefix)
    : name_prefix_(name_prefix), options_(options) {
  if (sem_init(&tid_set_sem_, 0, 0) != 0) {
    errno = EINVAL;
    ABSL_RAW_LOG(FATAL, "Check %s failed: %s", "0 == thread::internal::OsSemaphoreInit(&tid_set_sem_)",
                 strerror(errno));
  }
  if (!IsValidThreadNamePrefix(name_prefix)) {
    ABSL_RAW_LOG(ERROR,
                 "Thread name prefix \"%s\" contains a disallowed character: names may contain only "
                 "A-Z, a-z, 0-9, - and _ and may not start with a digit.",
                 absl::CEscape(absl::string_view(name_prefix.data(), name_prefix.size())).c_str());
  }
}

Thread::~Thread() {
  if (created_ && needs_join_) {
    ABSL_RAW_LOG(ERROR,
                 "Joinable thread was not joined.  This will likely leak resources associated with "
                 "the thread.");
  }
  sem_destroy(&tid_set_sem_);
}

void Thread::SetNamePrefix(std::string_view name_prefix) {
  ABSL_RAW_CHECK(!created_, "Only call SetNamePrefix() *before* Start!");
  if (!IsValidThreadNamePrefix(name_prefix)) {
    ABSL_RAW_LOG(FATAL,
                 "Check thread::IsValidThreadNamePrefix(name_prefix) failed: Thread name prefix "
                 "\"%s\" contains a disallowed character.",
                 absl::CEscape(absl::string_view(name_prefix.data(), name_prefix.size())).c_str());
  }
  name_prefix_ = std::string(name_prefix);
}

ThreadOptions* Thread::mutable_options() {
  ABSL_RAW_CHECK(!created_, "Thread options can only be changed before Start()");
  return &options_;
}

namespace internal {

ThreadStartSettings ComputeThreadStartSettings(const ThreadOptions& options) {
  ThreadStartSettings s;
  const int64_t requested = options.stack_size() == 0 ? kBuiltInStackSize : options.stack_size();
  s.stack_bytes = RoundUpToPages(std::max(requested, kMinimumStackSize));
  const int64_t guard = options.guard_size() == 0 ? kBuiltInGuardSize : options.guard_size();
  s.guard_bytes = RoundUpToPages(std::max<int64_t>(guard, 0));
  s.real_time = options.scheduling_class() == ThreadOptions::kRealTimeFifoScheduling;
  s.priority = options.priority() < 0 ? sched_get_priority_max(SCHED_FIFO) - 1 : options.priority();
  return s;
}

void SetWatcherStarter(WatcherStarter starter) { watcher_starter.store(starter); }

void SetThreadCreationHooksForTesting(PthreadCreateFunction create, RetrySleepFunction sleep,
                                      SuperuserQuery superuser) {
  create_function.store(create != nullptr ? create : &pthread_create);
  retry_sleep.store(sleep != nullptr ? sleep : &RealSleep);
  is_superuser.store(superuser != nullptr ? superuser : &RealIsSuperuser);
}

}  // namespace internal

void Thread::Start() {
  ABSL_RAW_CHECK(!created_, "Thread is not restartable! Do not call Start() more than once.");
  created_ = true;
  needs_join_ = options_.joinable();

  InitStackCollector();
  if (internal::WatcherStarter start_watchers = watcher_starter.load()) start_watchers();

  pthread_attr_t attr;
  ABSL_RAW_CHECK(pthread_attr_init(&attr) == 0, "pthread_attr_init(&attr) == 0");
  pthread_attr_setscope(&attr, PTHREAD_SCOPE_SYSTEM);
  const int detach = options_.joinable() ? PTHREAD_CREATE_JOINABLE : PTHREAD_CREATE_DETACHED;
  ABSL_RAW_CHECK(pthread_attr_setdetachstate(&attr, detach) == 0,
                 "pthread_attr_setdetachstate(&attr, detach) == 0");

  const internal::ThreadStartSettings settings = internal::ComputeThreadStartSettings(options_);
  BASE_VLOG(2, "Thread stack size: %ld", static_cast<long>(settings.stack_bytes));
  if (int err = pthread_attr_setstacksize(&attr, settings.stack_bytes); err != 0) {
    ABSL_RAW_LOG(FATAL, "pthread_attr_setstacksize: (%s) required_stack = %zu, PTHREAD_STACK_MIN= %zu",
                 strerror(err), settings.stack_bytes, static_cast<size_t>(kMinimumStackSize));
  }
  if (int err = pthread_attr_setguardsize(&attr, settings.guard_bytes); err != 0) {
    ABSL_RAW_LOG(FATAL, "pthread_attr_setguardsize: (%s)", strerror(err));
  }
  if (settings.real_time) {
    sched_param param{};
    param.sched_priority = settings.priority;
    pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attr, SCHED_FIFO);
    pthread_attr_setschedparam(&attr, &param);
  }

  creator_depth_ = backtrace(creator_stack_, kMaxStackDepth);

  CreateWithRetries(&attr, settings.real_time);
  // The new thread may already be running (and a detached one gone): only
  // locals from here on.
  ABSL_RAW_CHECK(pthread_attr_destroy(&attr) == 0, "pthread_attr_destroy failed");
}

void Thread::CreateWithRetries(pthread_attr_t* attr, bool real_time) {
  auto create = [&] { return create_function.load()(&tid_, attr, &Thread::ThreadBody, this); };
  int err = create();
  if (err == EPERM && real_time) {
    // Without the right to real-time scheduling (also root inside a
    // container) fall back to normal scheduling rather than stop.
    if (is_superuser.load()()) {
      ABSL_RAW_LOG(ERROR, "pthread_create: (%s) real-time scheduling refused; using normal scheduling",
                   strerror(err));
    } else {
      ABSL_RAW_LOG(INFO, "###### Warning: not running as root -- can't use high-priority threads");
    }
    sched_param param{};
    pthread_attr_setinheritsched(attr, PTHREAD_INHERIT_SCHED);
    pthread_attr_setschedpolicy(attr, SCHED_OTHER);
    pthread_attr_setschedparam(attr, &param);
    err = create();
  }
  if (err == EAGAIN) {
    for (int i = 0;; ++i) {
      err = create();
      if (err != EAGAIN) break;
      ABSL_RAW_LOG(INFO, "pthread_create returned EAGAIN, trying again.");
      retry_sleep.load()(absl::Seconds(i) + absl::Milliseconds(100));
      if (i + 1 == kMaxEagainRetries) {
        ABSL_RAW_LOG(FATAL,
                     "pthread_create failed due to being unable to allocate resources (e.g. memory, "
                     "tid) to construct the thread. This generally indicates that you are trying to "
                     "create too many threads; either by implementation error (leaking threads, "
                     "unbounded thread creation) or specification error (memory or address space "
                     "limits).");
      }
    }
  }
  if (err != 0) ABSL_RAW_LOG(FATAL, "pthread_create: %s", strerror(err));
  sem_post(&tid_set_sem_);
}

void* Thread::ThreadBody(void* arg) {
  auto* self = static_cast<Thread*>(arg);
  pthread_cleanup_push(&RunThreadExitActions, nullptr);

  auto* live = new LiveThread(self->name_prefix_);
  live->SetCreatorStack(absl::MakeConstSpan(self->creator_stack_, self->creator_depth_));
  while (sem_wait(&self->tid_set_sem_) != 0 && errno == EINTR) {
  }
  // Linux keeps 15 characters of a thread name; the registry keeps it whole.
  const std::string os_name = live->name().substr(0, 15);
  pthread_setname_np(pthread_self(), os_name.c_str());
  live->RegisterAsCurrent();

  if (const int nice_level = self->options_.nice_level(); nice_level != 0) {
    errno = 0;
    if (nice(nice_level) == -1 && errno != 0) {
      ABSL_RAW_LOG(ERROR, "Error : %s\nCould not change the nice priority level by %d", strerror(errno),
                   nice_level);
    } else {
      ABSL_RAW_LOG(INFO, "Changed the nice priority level by %d", nice_level);
    }
  }

  self->Run();  // |self| may be gone from here on
  pthread_cleanup_pop(0);
  return nullptr;
}

void Thread::Join() {
  ABSL_RAW_CHECK(options_.joinable(), "Join() needs a joinable thread");
  ABSL_RAW_CHECK(created_, "Thread was not started before attempting to join");
  ABSL_RAW_CHECK(needs_join_, "Thread was already joined");
  int result;
  {
    // Joining may block for long: let the scheduling domain know.
    base::internal::ScopedPotentiallyBlockingRegion blocking;
    result = pthread_join(tid_, nullptr);
  }
  if (result != 0) {
    ABSL_RAW_LOG(FATAL,
                 "Check 0 == result failed: : Error code returned was %d. %sSee the pthread_join "
                 "man page for error codes.",
                 result, result == EDEADLK ? "(Maybe thread tries to join itself?) " : "");
  }
  needs_join_ = false;
}

CallableThread::CallableThread(const ThreadOptions& options, std::string_view name_prefix,
                               absl::AnyInvocable<void()> body)
    : Thread(options, name_prefix), body_(std::move(body)) {}

CallableThread::~CallableThread() = default;

void CallableThread::Run() { body_(); }

void StartDetachedThread(std::string_view name_prefix, absl::AnyInvocable<void()> body) {
  auto* t = new DetachedThread(name_prefix, std::move(body));
  t->Start();
}

void AddThreadExitHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(Hooks().mu);
  Hooks().hooks.push_back(std::move(hook));
}

void StartHelperThread(void (*fn)(void*), void* arg) {
  struct Start {
    void (*fn)(void*);
    void* arg;
  };
  auto* start = new Start{fn, arg};
  pthread_attr_t attr;
  int err = pthread_attr_init(&attr);
  if (err != 0) ABSL_RAW_LOG(FATAL, "Check err == 0 failed: : pthread_attr_init %s", strerror(err));
  err = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (err != 0) {
    ABSL_RAW_LOG(FATAL, "Check err == 0 failed: : pthread_attr_setdetachstate %s", strerror(err));
  }
  err = pthread_attr_setstacksize(&attr, RoundUpToPages(28 * 1024));
  if (err != 0) {
    ABSL_RAW_LOG(FATAL, "Check err == 0 failed: : pthread_attr_setstacksize %s", strerror(err));
  }
  pthread_t tid;
  err = pthread_create(
      &tid, &attr,
      [](void* p) -> void* {
        auto* s = static_cast<Start*>(p);
        void (*f)(void*) = s->fn;
        void* a = s->arg;
        delete s;
        f(a);
        return nullptr;
      },
      start);
  if (err != 0) {
    ABSL_RAW_LOG(FATAL, "Check err == 0 failed: : can't start helper thread: %s", strerror(err));
  }
  pthread_attr_destroy(&attr);
}

}  // namespace thread
