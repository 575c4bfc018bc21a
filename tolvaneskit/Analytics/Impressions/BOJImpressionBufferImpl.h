#pragma once

// A fixed-size ring of the most recent impression codes with the wall-clock
// time each was stored, read by the feedback path.
// Threading: any thread; one lock guards the ring.
// Errors: none. A capacity below 1 is taken as 1.

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "tolvaneskit/Call/BOJCallReporters.h"

struct BOJImpressionBufferEntry {
  int32_t impression = 0;
  platform::dispatch::WallTime date;
};

class BOJImpressionBufferImpl : public BOJImpressionBuffer {
 public:
  // The application's impression service keeps 300.
  static constexpr int32_t kDefaultCapacity = 300;

  explicit BOJImpressionBufferImpl(int32_t capacity = kDefaultCapacity);

  // Appends, or overwrites the oldest entry once the ring is full.
  void storeImpression(int32_t impression) override;
  // Oldest first.
  std::vector<BOJImpressionBufferEntry> recentImpressions() const;
  int32_t capacity() const { return capacity_; }

 private:
  const int32_t capacity_;
  mutable std::mutex mutex_;
  // Guarded by mutex_. While not full, nextIndex_ == impressions_.size();
  // afterwards it is the slot of the oldest entry.
  std::vector<BOJImpressionBufferEntry> impressions_;
  int32_t nextIndex_ = 0;
};
