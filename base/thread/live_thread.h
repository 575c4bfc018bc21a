#pragma once

// The live-thread registry: one record per running thread that asked for one
// (every Thread, the initial thread, helper threads), named "<prefix>/<n>".
// Registration never takes a lock, so thread creation never waits for a
// dumper walking the registry.

#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "absl/base/config.h"
#include "absl/functional/function_ref.h"
#include "absl/types/span.h"

namespace absl {
ABSL_NAMESPACE_BEGIN
namespace base_internal {
struct ThreadIdentity;
}  // namespace base_internal
ABSL_NAMESPACE_END
}  // namespace absl

namespace thread {

inline constexpr int kMaxStackDepth = 32;

class LiveThread {
 public:
  // Makes a record for the calling thread. It is not visible to walks until
  // RegisterAsCurrent().
  explicit LiveThread(std::string_view name_prefix);
  LiveThread(const LiveThread&) = delete;
  LiveThread& operator=(const LiveThread&) = delete;

  // Publishes the record and makes it the calling thread's current one. The
  // record is removed and freed when the thread ends. A thread that already
  // has a record is a fatal error.
  void RegisterAsCurrent();

  // The calling thread's record, or null.
  static LiveThread* Current();
  // The calling thread's record, made and registered under |name_prefix|
  // when the thread has none yet.
  static LiveThread* Ensure(std::string_view name_prefix);

  pthread_t pthread() const { return pthread_; }
  pid_t os_tid() const { return os_tid_; }
  // The thread's synchronisation identity (made with the record when the
  // thread had none); the liveness watcher ticks it. Abseil never frees
  // identities, and the record leaves the registry before the identity is
  // handed back at thread exit.
  absl::base_internal::ThreadIdentity* identity() const { return identity_; }
  // Small per-process number, never 0; numbers of ended threads are reused.
  int32_t thread_id() const { return thread_id_; }
  // The prefix ("unnamed" when it was empty) and the full name.
  const std::string& name_prefix() const { return name_prefix_; }
  const std::string& name() const { return name_; }

  void SetCreatorStack(absl::Span<void* const> pcs);
  absl::Span<void* const> creator_stack() const {
    return absl::MakeConstSpan(creator_stack_, creator_depth_);
  }

  // A value copied into stack results.
  uint64_t value() const { return value_.load(std::memory_order_relaxed); }
  void set_value(uint64_t v) { value_.store(v, std::memory_order_relaxed); }

 private:
  friend class LiveThreadRegistry;
  ~LiveThread();

  // Registry order links (guarded by the registry mutex).
  LiveThread* prev_ = nullptr;
  LiveThread* next_ = nullptr;
  pthread_t pthread_;
  absl::base_internal::ThreadIdentity* identity_;
  pid_t os_tid_;
  int32_t thread_id_;
  int32_t creator_depth_ = 0;
  std::string name_prefix_;
  std::string name_;
  // Link of the lock-free stack of records not yet moved into the list.
  LiveThread* pending_next_ = nullptr;
  // Generation at which the record joined the list; the largest value while
  // it is being removed (walks skip it then).
  int64_t generation_ = 0;
  // Dumpers working on this record; removal waits for 0.
  int64_t use_count_ = 0;
  void* creator_stack_[kMaxStackDepth] = {};
  std::atomic<uint64_t> value_{0};
};

// Calls |fn| for every registered thread without holding the registry lock
// during the call; a record stays valid (its thread's removal waits) while
// |fn| runs on it. Threads registered after the walk began are not visited.
void ForEachLiveThread(absl::FunctionRef<void(LiveThread&)> fn);
// Calls |fn| for every registered thread with the registry lock held.
// Returns false, without calling anything, when the registry is busy.
bool TryForEachLiveThread(absl::FunctionRef<void(LiveThread&)> fn);
// Number of registered threads (including ones still pending).
int LiveThreadCount();

// The name of the fiber running on the calling thread, set by the fiber
// library. The text is not copied: the caller keeps it alive while set.
void SetCurrentFiberName(const char* name, size_t length);
void ClearCurrentFiberName();
// Empty when unset. Async-signal-safe.
std::string_view CurrentFiberName();

namespace internal {
// Whether |record| is waiting to be removed (tests only).
bool IsBeingRemovedForTesting(const LiveThread* record);
}  // namespace internal

}  // namespace thread
