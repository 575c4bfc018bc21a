#include "base/thread/combining_lock.h"

#include <errno.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <climits>

#include "absl/base/internal/raw_logging.h"

namespace thread {
namespace {

constexpr int kSpinsBeforeSleeping = 10000;
// A holder takes one extra batch only while it has run fewer than this many
// requests, so a steady stream of arrivals cannot keep it busy for ever.
constexpr int kMaxRequestsBeforeExtraBatch = 16;
constexpr uint64_t kHeld = 1;

void FutexWait(std::atomic<uint32_t>* word, uint32_t expected, const timespec* timeout) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT_PRIVATE, expected, timeout,
          nullptr, 0);
}

void FutexWakeAll(std::atomic<uint32_t>* word) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr,
          nullptr, 0);
}

// Between 131,072 and 262,143 nanoseconds, so sleepers spread out.
long RandomSleepNanos() {
  thread_local uint64_t state = reinterpret_cast<uintptr_t>(&state) | 1;
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return 131072 + static_cast<long>(state & 131071);
}

}  // namespace

struct CombiningLock::Request {
  Request* next = nullptr;
  std::atomic<uint32_t> done{0};
  Function fn = nullptr;
  void* arg = nullptr;
  uint64_t result = 0;
};

int CombiningLock::QueuedRequestCountForTesting() const {
  int n = 0;
  const uint64_t q = queue_.load(std::memory_order_acquire);
  for (const Request* r = reinterpret_cast<const Request*>(q & ~kHeld); r != nullptr; r = r->next) ++n;
  return n;
}

CombiningLock::~CombiningLock() {
  ABSL_RAW_CHECK(queue_.load(std::memory_order_relaxed) == 0, "queue not empty");
}

uint64_t CombiningLock::RunLocked(Function fn, void* arg) {
  Request request;
  request.fn = fn;
  request.arg = arg;
  bool queued = false;
  int spins = 0;
  for (;;) {
    // Once queued, a release means either our request has run (done) or it
    // is still on the stack that the next holder takes.
    if (queued && request.done.load(std::memory_order_acquire) != 0) return request.result;
    uint64_t q = queue_.load(std::memory_order_acquire);
    if ((q & kHeld) == 0) {
      if (queue_.compare_exchange_weak(q, kHeld, std::memory_order_acquire,
                                       std::memory_order_relaxed)) {
        return Hold(request, queued, q);
      }
      continue;
    }
    if (!queued) {
      request.next = reinterpret_cast<Request*>(q & ~kHeld);
      const uint64_t mine = reinterpret_cast<uint64_t>(&request) | kHeld;
      queued = queue_.compare_exchange_weak(q, mine, std::memory_order_release,
                                            std::memory_order_relaxed);
      continue;
    }
    if (++spins > kSpinsBeforeSleeping) SlowWait(request);
  }
}

uint64_t CombiningLock::Hold(Request& own, bool own_queued, uint64_t taken) {
  int ran = 0;
  bool own_ran = false;
  uint64_t own_result = 0;
  auto run_stack = [&](uint64_t stack) {
    for (Request* r = reinterpret_cast<Request*>(stack & ~kHeld); r != nullptr;) {
      // Read the link first: once done is set the waiter may return and its
      // request (on its stack) is gone.
      Request* next = r->next;
      const uint64_t result = r->fn(r->arg);
      if (own_queued && r == &own) {
        own_ran = true;
        own_result = result;
      }
      r->result = result;
      r->done.store(1, std::memory_order_release);
      ++ran;
      r = next;
    }
  };
  run_stack(taken);
  if (ran < kMaxRequestsBeforeExtraBatch) {
    uint64_t more = queue_.load(std::memory_order_acquire);
    if (more != kHeld) {
      more = queue_.exchange(kHeld, std::memory_order_acq_rel);
      run_stack(more);
    }
  }
  if (!own_ran) {
    // A queued request may have been run by the previous holder between our
    // last look at it and taking the lock.
    own_result = own_queued && own.done.load(std::memory_order_acquire) != 0 ? own.result
                                                                              : own.fn(own.arg);
  }
  // Requests queued since the last batch stay for the next holder.
  const uint64_t before = queue_.fetch_and(~kHeld, std::memory_order_acq_rel);
  if ((before & ~kHeld) != 0 || ran >= 2) {
    uint32_t w = wake_.load(std::memory_order_relaxed);
    while (!wake_.compare_exchange_weak(w, (w + 2) & ~1u, std::memory_order_release,
                                        std::memory_order_relaxed)) {
    }
    if ((w & 1) != 0) FutexWakeAll(&wake_);
  }
  return own_result;
}

void CombiningLock::SlowWait(const Request& request) {
  const int saved_errno = errno;
  uint32_t w = wake_.load(std::memory_order_acquire);
  if ((w & 1) == 0) {
    if (!wake_.compare_exchange_strong(w, w | 1, std::memory_order_acq_rel,
                                       std::memory_order_relaxed)) {
      errno = saved_errno;
      return;
    }
    w |= 1;
  }
  if (request.done.load(std::memory_order_acquire) == 0) {
    timespec timeout{0, RandomSleepNanos()};
    FutexWait(&wake_, w, &timeout);
  }
  errno = saved_errno;
}

}  // namespace thread
