#pragma once

// Fiber statistics of one scheduling domain: six counters for each of eight
// fiber kinds.

#include <atomic>
#include <cstdint>

namespace thread::internal {

struct PerDomainCounters {
  enum Counter : int {
    kCreated = 0,
    kCancelled = 1,
    kDeadlineExceeded = 2,
    kFinished = 3,
    kLive = 4,  // created and not finished
    kRunning = 5,  // inside the body
  };
  static constexpr int kKinds = 8;

  void Add(Counter counter, int kind, int64_t delta) {
    values[counter * kKinds + kind].fetch_add(delta, std::memory_order_relaxed);
  }
  int64_t Get(Counter counter, int kind) const {
    return values[counter * kKinds + kind].load(std::memory_order_relaxed);
  }

  std::atomic<int64_t> values[6 * kKinds] = {};
};

}  // namespace thread::internal
