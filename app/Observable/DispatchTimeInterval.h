#pragma once

#include <cstdint>
#include <optional>

#include "platform/dispatch/Clock.h"

namespace vantrel {

// A delay in whole seconds, milliseconds, microseconds or nanoseconds, or
// never (an infinitely long interval).
class DispatchTimeInterval {
 public:
  enum class Unit { Seconds, Milliseconds, Microseconds, Nanoseconds, Never };

  static constexpr DispatchTimeInterval seconds(int64_t n) { return {Unit::Seconds, n}; }
  static constexpr DispatchTimeInterval milliseconds(int64_t n) { return {Unit::Milliseconds, n}; }
  static constexpr DispatchTimeInterval microseconds(int64_t n) { return {Unit::Microseconds, n}; }
  static constexpr DispatchTimeInterval nanoseconds(int64_t n) { return {Unit::Nanoseconds, n}; }
  static constexpr DispatchTimeInterval never() { return {Unit::Never, 0}; }

  constexpr Unit unit() const { return unit_; }
  constexpr int64_t count() const { return count_; }
  constexpr bool isNever() const { return unit_ == Unit::Never; }

  // Length in seconds, using the factors 1, 1,000, 1,000,000 and
  // 1,000,000,000; never is +infinity.
  double asSeconds() const;
  // Length on the dispatch clock; nullopt for never. Saturates instead of
  // overflowing.
  std::optional<platform::dispatch::Duration> asDuration() const;

  friend constexpr bool operator==(const DispatchTimeInterval&, const DispatchTimeInterval&) = default;

 private:
  constexpr DispatchTimeInterval(Unit unit, int64_t count) : unit_(unit), count_(count) {}
  Unit unit_;
  int64_t count_;
};

}  // namespace vantrel
