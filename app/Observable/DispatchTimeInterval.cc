#include "app/Observable/DispatchTimeInterval.h"

#include <limits>

namespace vantrel {

namespace {
int64_t factorToNanoseconds(DispatchTimeInterval::Unit unit) {
  switch (unit) {
    case DispatchTimeInterval::Unit::Seconds:
      return 1'000'000'000;
    case DispatchTimeInterval::Unit::Milliseconds:
      return 1'000'000;
    case DispatchTimeInterval::Unit::Microseconds:
      return 1'000;
    case DispatchTimeInterval::Unit::Nanoseconds:
    case DispatchTimeInterval::Unit::Never:
      break;
  }
  return 1;
}
}  // namespace

double DispatchTimeInterval::asSeconds() const {
  switch (unit_) {
    case Unit::Seconds:
      return static_cast<double>(count_);
    case Unit::Milliseconds:
      return static_cast<double>(count_) / 1'000.0;
    case Unit::Microseconds:
      return static_cast<double>(count_) / 1'000'000.0;
    case Unit::Nanoseconds:
      return static_cast<double>(count_) / 1'000'000'000.0;
    case Unit::Never:
      break;
  }
  return std::numeric_limits<double>::infinity();
}

std::optional<platform::dispatch::Duration> DispatchTimeInterval::asDuration() const {
  if (isNever()) return std::nullopt;
  const int64_t factor = factorToNanoseconds(unit_);
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  if (count_ > kMax / factor) return platform::dispatch::Duration(kMax);
  if (count_ < kMin / factor) return platform::dispatch::Duration(kMin);
  return platform::dispatch::Duration(count_ * factor);
}

}  // namespace vantrel
