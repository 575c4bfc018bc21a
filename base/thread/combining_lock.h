#pragma once

// A mutual-exclusion lock whose holder runs the critical sections of the
// threads that find it held: a waiter queues its section (a function and an
// argument) and spins until the holder has run it for it. Requests live on
// the waiters' stacks, so the lock never allocates.

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace thread {

class CombiningLock {
 public:
  using Function = uint64_t (*)(void* arg);

  CombiningLock() = default;
  CombiningLock(const CombiningLock&) = delete;
  CombiningLock& operator=(const CombiningLock&) = delete;
  // Destroying the lock while it is held or has queued requests is fatal.
  ~CombiningLock();

  // Runs fn(arg) under the lock, on the calling thread or on the thread that
  // holds the lock meanwhile, and returns its result. fn must not take this
  // lock again.
  uint64_t RunLocked(Function fn, void* arg);

  // Convenience for callables returning void or a value convertible to
  // uint64_t.
  template <typename F>
  uint64_t RunLocked(F&& f) {
    using Fn = std::remove_reference_t<F>;
    return RunLocked(
        [](void* p) -> uint64_t {
          Fn& fn = *static_cast<Fn*>(p);
          if constexpr (std::is_void_v<decltype(fn())>) {
            fn();
            return 0;
          } else {
            return static_cast<uint64_t>(fn());
          }
        },
        static_cast<void*>(&f));
  }

  // Number of queued requests; only while the caller holds the lock, when
  // nobody else can take them (tests only).
  int QueuedRequestCountForTesting() const;
  // Whether some thread's request is queued (tests only).
  bool HasQueuedRequestsForTesting() const {
    return (queue_.load(std::memory_order_acquire) & ~uint64_t{1}) != 0;
  }

 private:
  struct Request;

  uint64_t Hold(Request& own, bool own_queued, uint64_t taken);
  void SlowWait(const Request& request);

  // Bit 0: held. Other bits: the most recently queued request (a stack).
  std::atomic<uint64_t> queue_{0};
  // Bit 0: a waiter sleeps; every waking release adds 2.
  std::atomic<uint32_t> wake_{0};
};

}  // namespace thread
