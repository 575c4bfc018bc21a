#include "base/thread/live_thread.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

#include "absl/base/internal/raw_logging.h"
#include "absl/synchronization/internal/create_thread_identity.h"
#include "absl/strings/str_format.h"
#include <condition_variable>

namespace thread {

// Friend of LiveThread: owns the list of records.
class LiveThreadRegistry {
 public:
  static LiveThreadRegistry& Get() {
    // Never destroyed: threads may end (and remove themselves) during exit.
    static LiveThreadRegistry* registry = new LiveThreadRegistry;
    return *registry;
  }

  void Push(LiveThread* record) {
    LiveThread* head = pending_.load(std::memory_order_relaxed);
    do {
      record->pending_next_ = head;
    } while (!pending_.compare_exchange_weak(head, record, std::memory_order_release,
                                             std::memory_order_relaxed));
  }

  void Remove(LiveThread* record) {
    std::unique_lock<std::mutex> lock(mu_);
    DrainLocked();
    record->generation_ = std::numeric_limits<int64_t>::max();
    unused_.wait(lock, [record] { return record->use_count_ == 0; });
    Unlink(record);
    lock.unlock();
    delete record;
  }

  void Walk(absl::FunctionRef<void(LiveThread&)> fn) {
    std::unique_lock<std::mutex> lock(mu_);
    DrainLocked();
    const int64_t generation = generation_;
    for (LiveThread* r = head_; r != nullptr;) {
      if (r->generation_ > generation) {
        r = r->next_;
        continue;
      }
      ++r->use_count_;
      lock.unlock();
      fn(*r);
      lock.lock();
      if (--r->use_count_ == 0 && r->generation_ == std::numeric_limits<int64_t>::max()) {
        unused_.notify_all();
      }
      r = r->next_;
    }
  }

  bool TryWalk(absl::FunctionRef<void(LiveThread&)> fn) {
    std::unique_lock<std::mutex> lock(mu_, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    DrainLocked();
    for (LiveThread* r = head_; r != nullptr; r = r->next_) {
      if (r->generation_ == std::numeric_limits<int64_t>::max()) continue;
      fn(*r);
    }
    return true;
  }

  int Count() {
    std::lock_guard<std::mutex> lock(mu_);
    DrainLocked();
    int n = 0;
    for (LiveThread* r = head_; r != nullptr; r = r->next_) {
      if (r->generation_ != std::numeric_limits<int64_t>::max()) ++n;
    }
    return n;
  }

  bool IsBeingRemoved(const LiveThread* record) {
    std::lock_guard<std::mutex> lock(mu_);
    return record->generation_ == std::numeric_limits<int64_t>::max();
  }

 private:
  // Moves the pending records into the list, oldest first.
  void DrainLocked() {
    LiveThread* taken = pending_.exchange(nullptr, std::memory_order_acquire);
    if (taken == nullptr) return;
    ++generation_;
    std::vector<LiveThread*> newest_first;
    for (LiveThread* r = taken; r != nullptr; r = r->pending_next_) newest_first.push_back(r);
    for (auto it = newest_first.rbegin(); it != newest_first.rend(); ++it) {
      LiveThread* r = *it;
      r->pending_next_ = nullptr;
      r->generation_ = generation_;
      r->prev_ = tail_;
      r->next_ = nullptr;
      if (tail_ != nullptr) {
        tail_->next_ = r;
      } else {
        head_ = r;
      }
      tail_ = r;
    }
  }

  void Unlink(LiveThread* r) {
    if (r->prev_ != nullptr) {
      r->prev_->next_ = r->next_;
    } else {
      head_ = r->next_;
    }
    if (r->next_ != nullptr) {
      r->next_->prev_ = r->prev_;
    } else {
      tail_ = r->prev_;
    }
    r->prev_ = r->next_ = nullptr;
  }

  // Guards the list, generations and use counts. A plain mutex (not an
  // Abseil one) so that race detectors see its ordering.
  std::mutex mu_;
  // Signalled when a record being removed is no longer in use.
  std::condition_variable unused_;
  LiveThread* head_ = nullptr;
  LiveThread* tail_ = nullptr;
  int64_t generation_ = 0;
  std::atomic<LiveThread*> pending_{nullptr};
};

namespace {

// Thread numbers: the lowest free number from 1 up.
class ThreadNumbers {
 public:
  static ThreadNumbers& Get() {
    static ThreadNumbers* numbers = new ThreadNumbers;
    return *numbers;
  }
  int32_t Take() {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = std::find(used_.begin() + 1, used_.end(), false);
    if (it == used_.end()) {
      used_.push_back(true);
      return static_cast<int32_t>(used_.size() - 1);
    }
    *it = true;
    return static_cast<int32_t>(it - used_.begin());
  }
  void Give(int32_t n) {
    std::lock_guard<std::mutex> lock(mu_);
    if (n > 0 && static_cast<size_t>(n) < used_.size()) used_[n] = false;
  }

 private:
  std::mutex mu_;
  std::vector<bool> used_{true};  // 0 is never given out
};

// What signal handlers read; the holder below owns the record's removal.
thread_local LiveThread* tls_live_thread = nullptr;

struct LiveThreadHolder {
  LiveThread* record = nullptr;
  ~LiveThreadHolder() {
    if (record == nullptr) return;
    tls_live_thread = nullptr;
    LiveThread* r = record;
    record = nullptr;
    LiveThreadRegistry::Get().Remove(r);
  }
};
thread_local LiveThreadHolder live_thread_holder;

thread_local const char* tls_fiber_name = nullptr;
thread_local size_t tls_fiber_name_length = 0;

}  // namespace

LiveThread::LiveThread(std::string_view name_prefix)
    : pthread_(pthread_self()),
      identity_(absl::synchronization_internal::GetOrCreateCurrentThreadIdentity()),
      os_tid_(gettid()),
      thread_id_(ThreadNumbers::Get().Take()),
      name_prefix_(name_prefix.empty() ? std::string_view("unnamed") : name_prefix),
      name_(absl::StrFormat("%s/%lld", name_prefix_, static_cast<long long>(thread_id_))) {}

LiveThread::~LiveThread() { ThreadNumbers::Get().Give(thread_id_); }

void LiveThread::RegisterAsCurrent() {
  ABSL_RAW_CHECK(static_cast<LiveThread*>(nullptr) == live_thread_holder.record,
                 "the calling thread already has a live-thread record");
  LiveThreadRegistry::Get().Push(this);
  live_thread_holder.record = this;
  tls_live_thread = this;
}

LiveThread* LiveThread::Current() { return tls_live_thread; }

LiveThread* LiveThread::Ensure(std::string_view name_prefix) {
  if (tls_live_thread != nullptr) return tls_live_thread;
  auto* record = new LiveThread(name_prefix);
  record->RegisterAsCurrent();
  return record;
}

void LiveThread::SetCreatorStack(absl::Span<void* const> pcs) {
  creator_depth_ = static_cast<int32_t>(std::min<size_t>(pcs.size(), kMaxStackDepth));
  std::copy_n(pcs.begin(), creator_depth_, creator_stack_);
}

void ForEachLiveThread(absl::FunctionRef<void(LiveThread&)> fn) {
  LiveThreadRegistry::Get().Walk(fn);
}

bool TryForEachLiveThread(absl::FunctionRef<void(LiveThread&)> fn) {
  return LiveThreadRegistry::Get().TryWalk(fn);
}

int LiveThreadCount() { return LiveThreadRegistry::Get().Count(); }

void SetCurrentFiberName(const char* name, size_t length) {
  tls_fiber_name = name;
  tls_fiber_name_length = name == nullptr ? 0 : length;
}

void ClearCurrentFiberName() { SetCurrentFiberName(nullptr, 0); }

std::string_view CurrentFiberName() {
  if (tls_fiber_name == nullptr) return {};
  return std::string_view(tls_fiber_name, tls_fiber_name_length);
}

namespace internal {
bool IsBeingRemovedForTesting(const LiveThread* record) {
  return LiveThreadRegistry::Get().IsBeingRemoved(record);
}
}  // namespace internal

namespace {
// The initial thread is registered during static initialisation.
const bool main_thread_registered = [] {
  LiveThread::Ensure("main");
  return true;
}();
}  // namespace

}  // namespace thread
