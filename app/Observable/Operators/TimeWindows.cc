#include "app/Observable/Operators/TimeWindows.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace vantrel::time_windows {

namespace pd = platform::dispatch;

namespace {

DispatchTimeInterval withCount(const DispatchTimeInterval& like, int64_t count) {
  switch (like.unit()) {
    case DispatchTimeInterval::Unit::Seconds:
      return DispatchTimeInterval::seconds(count);
    case DispatchTimeInterval::Unit::Milliseconds:
      return DispatchTimeInterval::milliseconds(count);
    case DispatchTimeInterval::Unit::Microseconds:
      return DispatchTimeInterval::microseconds(count);
    case DispatchTimeInterval::Unit::Nanoseconds:
      return DispatchTimeInterval::nanoseconds(count);
    case DispatchTimeInterval::Unit::Never:
      break;
  }
  return DispatchTimeInterval::never();
}

}  // namespace

Instant now() { return pd::clock().now(); }

int64_t unitFactor(const DispatchTimeInterval& interval) {
  switch (interval.unit()) {
    case DispatchTimeInterval::Unit::Seconds:
      return 1;
    case DispatchTimeInterval::Unit::Milliseconds:
      return 1'000;
    case DispatchTimeInterval::Unit::Microseconds:
      return 1'000'000;
    case DispatchTimeInterval::Unit::Nanoseconds:
      return 1'000'000'000;
    case DispatchTimeInterval::Unit::Never:
      break;
  }
  return 0;
}

bool isZero(const DispatchTimeInterval& interval) { return !interval.isNever() && interval.count() == 0; }

Deadline after(Instant from, const DispatchTimeInterval& interval) {
  const auto length = interval.asDuration();
  if (!length) return std::nullopt;
  const auto sinceEpoch = from.time_since_epoch();
  if (*length > pd::Duration::zero() && sinceEpoch > pd::Duration::max() - *length) return std::nullopt;
  if (*length < pd::Duration::zero() && sinceEpoch < pd::Duration::min() - *length) return Instant::min();
  return from + *length;
}

bool isBefore(const Deadline& deadline, Instant instant) { return deadline && *deadline < instant; }

DispatchTimeInterval remaining(const DispatchTimeInterval& dueTime, Instant since, Instant at) {
  if (dueTime.isNever()) return dueTime;
  const double elapsedSeconds = std::chrono::duration<double>(at - since).count();
  const double left = static_cast<double>(dueTime.count()) - static_cast<double>(unitFactor(dueTime)) * elapsedSeconds;
  if (!(left > 0)) return withCount(dueTime, 0);
  constexpr double kLargest = static_cast<double>(std::numeric_limits<int64_t>::max());
  if (left >= kLargest) return withCount(dueTime, std::numeric_limits<int64_t>::max());
  return withCount(dueTime, std::llround(left));
}

std::optional<pd::Duration> timerDelay(const DispatchTimeInterval& interval) {
  auto length = interval.asDuration();
  if (length && *length < pd::Duration::zero()) return pd::Duration::zero();
  return length;
}

}  // namespace vantrel::time_windows
