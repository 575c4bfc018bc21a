#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "tolvaneskit/Call/BOJCallReporters.h"

// The layout the app layer shows (layout code, initially 1; picture-in-picture
// type, initially 0; the visible participants), passed to the media library
// with its statistics.
// Threading: any thread; each value is read and replaced atomically.

class BOJLayoutInfoStatsImpl : public BOJLayoutInfoStats {
 public:
  int32_t layout() const { return layout_.load(); }
  void setLayout(int32_t layout) { layout_ = layout; }
  int32_t pipType() const { return pipType_.load(); }
  void setPipType(int32_t pipType) { pipType_ = pipType; }
  std::set<std::string> visibleParticipantIDs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return visibleParticipantIDs_;
  }
  void setVisibleParticipantIDs(std::set<std::string> ids) {
    std::lock_guard<std::mutex> lock(mutex_);
    visibleParticipantIDs_.swap(ids);
  }

 private:
  std::atomic<int32_t> layout_{1};
  std::atomic<int32_t> pipType_{0};
  mutable std::mutex mutex_;
  std::set<std::string> visibleParticipantIDs_;  // guarded by mutex_
};
