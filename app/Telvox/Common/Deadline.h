#pragma once

#include <cstdint>

#include "platform/dispatch/Clock.h"

namespace telvox {

// The monotonic time (process clock) now plus |seconds|. Saturates instead of
// overflowing; NaN counts as zero.
platform::dispatch::TimePoint deadlineAfterSeconds(double seconds);

// The monotonic time now plus |milliseconds|. At most
// kLongestDeadlineMilliseconds; a longer span is reported and clamped.
inline constexpr uint64_t kLongestDeadlineMilliseconds = 9'223'372'036'854ULL;
platform::dispatch::TimePoint deadlineAfterMilliseconds(uint64_t milliseconds);

}  // namespace telvox
