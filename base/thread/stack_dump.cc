#include "base/thread/stack_dump.h"

#include <errno.h>
#include <execinfo.h>
#include <semaphore.h>
#include <signal.h>
#include <time.h>
#include <ucontext.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "absl/base/attributes.h"
#include "absl/base/internal/raw_logging.h"
#include "absl/debugging/symbolize.h"
#include "absl/strings/str_format.h"
#include "base/thread/context.h"

namespace thread {
namespace {

// A lock that a signal handler may take: it never blocks other than spinning.
class SignalSafeSpinLock {
 public:
  void Lock() {
    while (flag_.test_and_set(std::memory_order_acquire)) {
    }
  }
  void Unlock() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

// Text assembled in a fixed buffer that silently stops filling when full.
class FixedBuffer {
 public:
  void Append(std::string_view text) {
    size_t n = std::min(text.size(), sizeof(buf_) - len_);
    std::memcpy(buf_ + len_, text.data(), n);
    len_ += n;
  }
  void Appendf(const char* format, ...) ABSL_PRINTF_ATTRIBUTE(2, 3) {
    char tmp[sizeof(buf_)];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(tmp, sizeof(tmp), format, args);
    va_end(args);
    if (n > 0) Append(std::string_view(tmp, std::min<size_t>(n, sizeof(tmp) - 1)));
  }
  size_t size() const { return len_; }
  std::string_view view() const { return std::string_view(buf_, len_); }
  void Clear() { len_ = 0; }

 private:
  char buf_[2048];
  size_t len_ = 0;
};

void CopyText(const char* text, size_t length, char* out, size_t out_size) {
  size_t n = std::min(length, out_size - 1);
  if (n > 0) std::memcpy(out, text, n);
  out[n] = '\0';
}

const void* InterruptedPc(const void* signal_context) {
  const auto* uc = static_cast<const ucontext_t*>(signal_context);
#if defined(__x86_64__)
  return reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return reinterpret_cast<const void*>(uc->uc_mcontext.pc);
#else
  (void)uc;
  return nullptr;
#endif
}

// Collects the calling thread's return addresses, skipping this function and
// |skip| more frames. The unwinder reads the call-frame tables, so it works
// without frame pointers; it was loaded beforehand (InitStackCollector), which
// keeps it usable inside the signal handler. With a signal context the
// interrupted instruction comes first, followed by the frames below it.
ABSL_ATTRIBUTE_NOINLINE int CollectFrames(void** out, int max, int skip, const void* signal_context) {
  void* frames[kMaxStackDepth + 24];
  const int n = backtrace(frames, static_cast<int>(sizeof(frames) / sizeof(frames[0])));
  int k = 0;
  int start = std::min(skip + 1, n);
  if (signal_context != nullptr) {
    void* pc = const_cast<void*>(InterruptedPc(signal_context));
    out[k++] = pc;
    for (int i = 0; i < n; ++i) {
      if (frames[i] == pc) {
        start = i + 1;
        break;
      }
    }
  }
  for (int i = start; i < n && k < max; ++i) out[k++] = frames[i];
  return k;
}

// Fills |result| for the calling thread, skipping this function and |skip|
// more frames. Async-signal-safe once the collector exists.
ABSL_ATTRIBUTE_NOINLINE void FillResult(ThreadStackResult* result, const void* signal_context,
                                        int skip) {
  result->from_signal_handler = signal_context != nullptr;
  result->depth = CollectFrames(result->pcs, kMaxStackDepth, skip + 1, signal_context);
  const char* status = Context::CurrentStatusText();
  if (status != nullptr) {
    CopyText(status, strlen(status), result->status, sizeof(result->status));
  } else {
    result->status[0] = '\0';
  }
  std::string_view fiber = CurrentFiberName();
  CopyText(fiber.data(), fiber.size(), result->fiber_name, sizeof(result->fiber_name));
  LiveThread* self = LiveThread::Current();
  result->value = self == nullptr ? 0 : self->value();
}

// Samples other threads through a signal handler that runs on them.
struct StackCollector {
  StackCollector() { ABSL_RAW_CHECK(sem_init(&sem, 0, 0) == 0, "sem_init failed"); }

  sem_t sem;
  // One sampling request at a time; also guards the installed signal.
  std::mutex request_mu;
  int installed_signal = 0;  // guarded by request_mu
  std::atomic<int> signal_for_sampling{0};
  // The request slot, touched only under |spin| (the handler takes it too).
  SignalSafeSpinLock spin;
  ThreadStackResult* request_result = nullptr;
  const LiveThread* request_target = nullptr;
  bool done = false;
};

std::atomic<StackCollector*> collector{nullptr};

StackCollector& Collector() {
  InitStackCollector();
  return *collector.load(std::memory_order_acquire);
}

void StackSignalHandler(int, siginfo_t*, void* signal_context) {
  const int saved_errno = errno;
  StackCollector* c = collector.load(std::memory_order_acquire);
  if (c != nullptr) {
    LiveThread* self = LiveThread::Current();
    if (self != nullptr) {
      c->spin.Lock();
      if (c->request_result != nullptr && c->request_target == self) {
        FillResult(c->request_result, signal_context, 1);
        c->done = true;
      }
      c->spin.Unlock();
    }
    sem_post(&c->sem);
  }
  errno = saved_errno;
}

bool SampleThread(LiveThread& target, ThreadStackResult* result, int timeout_ms, bool try_lock) {
  StackCollector& c = Collector();
  if (c.signal_for_sampling.load(std::memory_order_acquire) == 0) return false;
  std::unique_lock<std::mutex> request_lock(c.request_mu, std::defer_lock);
  if (try_lock) {
    if (!request_lock.try_lock()) return false;
  } else {
    request_lock.lock();
  }
  const int signo = c.installed_signal;
  bool done = false;
  if (signo != 0) {
    c.spin.Lock();
    c.request_result = result;
    c.request_target = &target;
    c.done = false;
    c.spin.Unlock();

    if (pthread_kill(target.pthread(), signo) == 0) {
      timespec deadline;
      clock_gettime(CLOCK_REALTIME, &deadline);
      int64_t nanos = deadline.tv_nsec + static_cast<int64_t>(std::max(timeout_ms, 0)) * 1000000;
      deadline.tv_sec += nanos / 1000000000;
      deadline.tv_nsec = nanos % 1000000000;
      while (pthread_kill(target.pthread(), 0) == 0) {
        c.spin.Lock();
        bool finished = c.done;
        c.spin.Unlock();
        if (finished) break;
        if (sem_timedwait(&c.sem, &deadline) != 0 && errno == ETIMEDOUT) break;
      }
    }
    c.spin.Lock();
    done = c.done;
    c.request_result = nullptr;
    c.request_target = nullptr;
    c.done = false;
    c.spin.Unlock();
  }
  return done;
}

std::atomic<bool> symbolize_stacktrace{true};

std::mutex interpreter_lock_mu;
InterpreterLockHolderHook interpreter_lock_hook = nullptr;  // guarded by interpreter_lock_mu

void LogWarningThreadStackWriter(std::string_view chunk) {
  // Each record is a line of its own already.
  if (!chunk.empty() && chunk.back() == '\n') chunk.remove_suffix(1);
  ABSL_RAW_LOG(WARNING, "%.*s", static_cast<int>(chunk.size()), chunk.data());
}

}  // namespace

void InitStackCollector() {
  static const bool created = [] {
    // Load the unwinder now: its first use may allocate, which a signal
    // handler must not.
    void* warm_up[4];
    backtrace(warm_up, 4);
    collector.store(new StackCollector, std::memory_order_release);
    return true;
  }();
  (void)created;
}

bool SetStackDumpSignal(int signo) {
  StackCollector& c = Collector();
  std::lock_guard<std::mutex> lock(c.request_mu);
  if (c.installed_signal != 0 && c.installed_signal != signo) {
    signal(c.installed_signal, SIG_DFL);
    c.installed_signal = 0;
    c.signal_for_sampling.store(0, std::memory_order_release);
  }
  if (signo == 0 || c.installed_signal == signo) return c.installed_signal != 0;

  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_sigaction = &StackSignalHandler;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigfillset(&action.sa_mask);
  for (int allowed : {SIGILL, SIGTRAP, SIGABRT, SIGFPE, SIGBUS, SIGSEGV, SIGTERM, SIGPROF}) {
    sigdelset(&action.sa_mask, allowed);
  }
  if (sigaction(signo, &action, nullptr) != 0) return false;
  c.installed_signal = signo;
  c.signal_for_sampling.store(signo, std::memory_order_release);
  return true;
}

bool StackCollectorInstalled() {
  return Collector().signal_for_sampling.load(std::memory_order_acquire) != 0;
}

void SetSymbolizeStacktrace(bool symbolize) { symbolize_stacktrace.store(symbolize); }
bool SymbolizeStacktrace() { return symbolize_stacktrace.load(); }

ABSL_ATTRIBUTE_NOINLINE void CaptureCurrentThreadStack(ThreadStackResult* result, int skip) {
  InitStackCollector();
  FillResult(result, nullptr, skip + 1);
}

int DumpAllThreads(const StackDumpOptions& options, const void* signal_context) {
  InitStackCollector();
  int missing = 0;
  auto step = [&](LiveThread& t) {
    if (options.filter && !options.filter(t)) return;
    ThreadStackResult result;
    bool taken;
    if (&t == LiveThread::Current()) {
      FillResult(&result, signal_context, 4);
      taken = true;
    } else {
      taken = SampleThread(t, &result, options.timeout_ms, options.non_blocking);
    }
    if (!taken) ++missing;
    const ThreadStackResult* r = taken ? &result : nullptr;
    if (options.on_result) options.on_result(t, r);
    if (options.on_raw) options.on_raw(t, r, t.creator_stack());
  };
  if (options.non_blocking) {
    if (!TryForEachLiveThread(step)) return -1;
  } else {
    ForEachLiveThread(step);
  }
  return missing;
}

void FormatThreadStack(const LiveThread& thread, const ThreadStackResult* result, bool symbolize,
                       absl::FunctionRef<void(std::string_view)> writer) {
  FixedBuffer buf;
  buf.Appendf("--- Thread %lx (name: %s) stack: ---\n", static_cast<unsigned long>(thread.pthread()),
              thread.name().c_str());
  if (result != nullptr && result->fiber_name[0] != '\0') {
    buf.Appendf("fiber_name: %s\n", result->fiber_name);
  }
  const char* status = result == nullptr ? "could not fetch stack trace" : result->status;
  if (status[0] != '\0') buf.Appendf("status: %s\n", status);
  const int depth = result == nullptr ? 0 : result->depth;
  absl::Span<void* const> creator = thread.creator_stack();

  if (!symbolize) {
    if (depth > 0) {
      char line[128];
      std::string_view indent = "     ";
      size_t line_len = 0;
      auto start_line = [&] {
        std::memcpy(line, indent.data(), indent.size());
        line_len = indent.size();
      };
      start_line();
      for (int i = 0; i < depth; ++i) {
        char entry[32];
        int n = snprintf(entry, sizeof(entry), " %p", result->pcs[i]);
        if (line_len + n >= 80) {
          buf.Append(std::string_view(line, line_len));
          buf.Append("\n");
          start_line();
        }
        std::memcpy(line + line_len, entry, n);
        line_len += n;
      }
      buf.Append(std::string_view(line, line_len));
      buf.Append("\n");
    }
    if (!creator.empty()) {
      buf.Append("      creator:");
      for (void* pc : creator) buf.Appendf(" %p", pc);
      buf.Append("\n");
    }
    writer(buf.view());
    return;
  }

  writer(buf.view());
  for (int i = 0; i < depth; ++i) {
    void* pc = result->pcs[i];
    // Return addresses point after the call; look up the call itself.
    const bool exact = result->from_signal_handler && i == 0;
    char symbol[1024];
    const char* name = "(unknown)";
    if (absl::Symbolize(static_cast<char*>(pc) - (exact ? 0 : 1), symbol, sizeof(symbol))) {
      name = symbol;
    }
    char frame[1100];
    int n = snprintf(frame, sizeof(frame), "    @ %p  %s\n", pc, name);
    writer(std::string_view(frame, std::min<size_t>(n, sizeof(frame) - 1)));
  }
  if (!creator.empty()) {
    buf.Clear();
    buf.Append("creator:");
    for (void* pc : creator) buf.Appendf(" %p", pc);
    buf.Append("\n");
    writer(buf.view());
  }
}

void DumpAllThreadStacksToWarningLog() {
  if (!StackCollectorInstalled()) return;
  static std::mutex dump_mu;
  std::unique_lock<std::mutex> dump_lock(dump_mu, std::try_to_lock);
  if (!dump_lock.owns_lock()) return;
  StackDumpOptions options;
  options.non_blocking = true;
  options.timeout_ms = 10;
  const bool symbolize = SymbolizeStacktrace();
  options.on_result = [symbolize](const LiveThread& t, const ThreadStackResult* r) {
    FormatThreadStack(t, r, symbolize, LogWarningThreadStackWriter);
  };
  int missing = DumpAllThreads(options);
  if (missing > 0) {
    LogWarningThreadStackWriter(absl::StrFormat("---- no stack trace for %d threads ----\n", missing));
  }
  WriteInterpreterLockLine(LogWarningThreadStackWriter);
}

StackDumpHook ProcessStackDumpHook() {
  return StackCollectorInstalled() ? &DumpAllThreadStacksToWarningLog : nullptr;
}

void SetInterpreterLockHolderHook(InterpreterLockHolderHook hook) {
  std::lock_guard<std::mutex> lock(interpreter_lock_mu);
  interpreter_lock_hook = hook;
}

void WriteInterpreterLockLine(absl::FunctionRef<void(std::string_view)> writer) {
  std::lock_guard<std::mutex> lock(interpreter_lock_mu);
  if (interpreter_lock_hook == nullptr) return;
  long holder = interpreter_lock_hook();
  if (holder == -1) return;
  char line[64];
  int n = snprintf(line, sizeof(line), "--- interpreter lock held by %lx ---\n",
                   static_cast<unsigned long>(holder));
  writer(std::string_view(line, std::min<size_t>(n, sizeof(line) - 1)));
}

}  // namespace thread
