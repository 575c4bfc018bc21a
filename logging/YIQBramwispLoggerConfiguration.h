#pragma once

#include <cstdint>

// What an event logger writes: one log source.
class YIQBramwispLoggerConfiguration {
 public:
  explicit YIQBramwispLoggerConfiguration(int32_t logSource) : logSource_(logSource) {}

  int32_t logSource() const { return logSource_; }
  bool includeAccessibilityInfo() const { return includeAccessibilityInfo_; }
  void setIncludeAccessibilityInfo(bool include) { includeAccessibilityInfo_ = include; }

 private:
  int32_t logSource_;
  bool includeAccessibilityInfo_ = false;
};
