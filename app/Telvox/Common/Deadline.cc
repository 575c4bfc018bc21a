#include "app/Telvox/Common/Deadline.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "app/Logging/OIVErrorHandler.h"

namespace telvox {

namespace {

using platform::dispatch::Duration;
using platform::dispatch::TimePoint;

// |now| plus |nanoseconds|, held within what a TimePoint can carry.
TimePoint saturatingAdd(TimePoint now, long double nanoseconds) {
  const long double base = static_cast<long double>(now.time_since_epoch().count());
  const long double sum = base + nanoseconds;
  constexpr auto kMax = std::numeric_limits<Duration::rep>::max();
  constexpr auto kMin = std::numeric_limits<Duration::rep>::min();
  if (sum >= static_cast<long double>(kMax)) return TimePoint(Duration(kMax));
  if (sum <= static_cast<long double>(kMin)) return TimePoint(Duration(kMin));
  return TimePoint(Duration(static_cast<Duration::rep>(sum)));
}

}  // namespace

TimePoint deadlineAfterSeconds(double seconds) {
  const TimePoint now = platform::dispatch::clock().now();
  if (std::isnan(seconds)) return now;
  return saturatingAdd(now, static_cast<long double>(seconds) * 1e9L);
}

TimePoint deadlineAfterMilliseconds(uint64_t milliseconds) {
  if (milliseconds > kLongestDeadlineMilliseconds) {
    OIV_REPORT_ERROR("deadlineAfterMilliseconds: %llu ms is longer than a deadline can be",
                     static_cast<unsigned long long>(milliseconds));
    milliseconds = kLongestDeadlineMilliseconds;
  }
  const TimePoint now = platform::dispatch::clock().now();
  return saturatingAdd(now, static_cast<long double>(milliseconds) * 1'000'000.0L);
}

}  // namespace telvox
