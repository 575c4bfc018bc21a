#pragma once

// Request ids of the request/response layers over data channels: 1 for the
// first request, then one more each time. Safe to use from any thread.

#include <atomic>
#include <cstdint>

namespace channel {

class RequestIdCounter {
 public:
  int64_t next() { return next_.fetch_add(1, std::memory_order_relaxed); }

 private:
  std::atomic<int64_t> next_{1};
};

}  // namespace channel
