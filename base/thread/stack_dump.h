#pragma once

// Stack dumps of registered threads: the calling thread's stack is taken
// directly; other threads are sampled by a signal that runs a handler on them,
// but only once the process grants the stack-dump signal
// (SetStackDumpSignal). Until then every other thread is reported as having
// no stack trace.

#include <cstdint>
#include <functional>
#include <string_view>

#include "absl/functional/function_ref.h"
#include "absl/types/span.h"
#include "base/thread/live_thread.h"

namespace thread {

// What one thread's dump yields.
struct ThreadStackResult {
  void* pcs[kMaxStackDepth] = {};
  int depth = 0;
  // Taken by the signal handler; the first entry is the interrupted
  // instruction.
  bool from_signal_handler = false;
  // The thread's context status text (at most 999 characters).
  char status[1000] = {};
  // The fiber running on the thread (at most 63 characters).
  char fiber_name[64] = {};
  uint64_t value = 0;
  uint64_t exported_stats[3] = {};
};

struct StackDumpOptions {
  // Called for every visited thread with its result, or null when no stack
  // could be taken.
  std::function<void(const LiveThread&, const ThreadStackResult*)> on_result;
  // Optional: also receives the creator's stack.
  std::function<void(const LiveThread&, const ThreadStackResult*, absl::Span<void* const> creator)>
      on_raw;
  // Optional: threads it refuses are skipped.
  std::function<bool(const LiveThread&)> filter;
  // How long to wait for one sampled thread.
  int timeout_ms = 10;
  // Walk with a try-lock (and sample with one), holding the registry lock.
  bool non_blocking = false;
};

// Dumps every registered thread. Returns how many threads yielded no stack,
// or -1 when the non-blocking walk found the registry busy. |signal_context|
// (a ucontext_t) is used for the calling thread when given.
int DumpAllThreads(const StackDumpOptions& options, const void* signal_context = nullptr);

// The grant of the signal used to sample other threads (the process's
// signal-ownership decision). 0, the default, grants none: the collector
// stays uninstalled. Returns whether a handler is now installed.
bool SetStackDumpSignal(int signo);
bool StackCollectorInstalled();
// Creates the collector once per process (first Thread start or first dump).
void InitStackCollector();

// Symbolised output (the default) or raw addresses.
void SetSymbolizeStacktrace(bool symbolize);
bool SymbolizeStacktrace();

// Fills |result| with the calling thread's stack, skipping |skip| frames.
void CaptureCurrentThreadStack(ThreadStackResult* result, int skip);

// Formats one thread's dump and hands it to |writer| in chunks.
void FormatThreadStack(const LiveThread& thread, const ThreadStackResult* result, bool symbolize,
                       absl::FunctionRef<void(std::string_view)> writer);

// Dumps every thread to the warning log; does nothing until the collector is
// installed, or while another such dump runs.
void DumpAllThreadStacksToWarningLog();
// The all-threads dump when the collector is installed, else null.
using StackDumpHook = void (*)();
StackDumpHook ProcessStackDumpHook();

// Optional hook naming the thread that holds an embedded interpreter's global
// lock (-1: none). Not installed by default.
using InterpreterLockHolderHook = long (*)();
void SetInterpreterLockHolderHook(InterpreterLockHolderHook hook);
void WriteInterpreterLockLine(absl::FunctionRef<void(std::string_view)> writer);

}  // namespace thread
