#pragma once

// Verbose log lines of the base libraries. The verbosity is a plain
// process-wide value (0 unless a program or test raises it); lines at or below
// it go to the raw log at INFO. Header-only so that the lowest base libraries
// can use it without linking the start-up library.

#include <atomic>

#include "absl/base/internal/raw_logging.h"

namespace base {

inline std::atomic<int>& VerbosityLevelSlot() {
  static std::atomic<int> level{0};
  return level;
}

inline int VerbosityLevel() { return VerbosityLevelSlot().load(std::memory_order_relaxed); }
inline void SetVerbosityLevel(int level) {
  VerbosityLevelSlot().store(level, std::memory_order_relaxed);
}
inline bool VLogIsOn(int level) { return VerbosityLevel() >= level; }

}  // namespace base

#define BASE_VLOG(level, ...)                                   \
  do {                                                          \
    if (::base::VLogIsOn(level)) ABSL_RAW_LOG(INFO, __VA_ARGS__); \
  } while (0)
