#include "app/Observable/Operators/TimeWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace vantrel::time_windows {
namespace {

using namespace std::chrono_literals;
using D = DispatchTimeInterval;

const Instant kStart = Instant(1000s);

TEST(TimeWindowsTest, RemainingRoundsToWholeUnitsOfTheDueTime) {
  struct Case {
    std::string name;
    D dueTime;
    platform::dispatch::Duration elapsed;
    D expected;
  };
  const std::vector<Case> cases = {
      {"ms_partly_elapsed", D::milliseconds(100), 30ms, D::milliseconds(70)},
      {"ms_rounds_half_away_from_zero", D::milliseconds(100), 29500us, D::milliseconds(71)},
      {"s_below_half_left_is_zero", D::seconds(1), 600ms, D::seconds(0)},
      {"s_above_half_left_rounds_up", D::seconds(1), 400ms, D::seconds(1)},
      {"us_exact", D::microseconds(500), 200us, D::microseconds(300)},
      {"ns_exact", D::nanoseconds(1000), 1ns, D::nanoseconds(999)},
      {"fully_elapsed", D::milliseconds(100), 150ms, D::milliseconds(0)},
      {"zero_due_time", D::milliseconds(0), 0ms, D::milliseconds(0)},
      {"never_stays_never", D::never(), 5000s, D::never()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(remaining(c.dueTime, kStart, kStart + c.elapsed), c.expected) << c.name;
  }
}

TEST(TimeWindowsTest, AfterAndComparisons) {
  EXPECT_EQ(after(kStart, D::milliseconds(250)), kStart + 250ms);
  EXPECT_EQ(after(kStart, D::seconds(2)), kStart + 2s);
  EXPECT_FALSE(after(kStart, D::never()).has_value());
  EXPECT_FALSE(after(kStart, D::seconds(INT64_MAX)).has_value());
  EXPECT_FALSE(isBefore(std::nullopt, kStart + 10000h));
  EXPECT_TRUE(isBefore(kStart, kStart + 1ns));
  EXPECT_FALSE(isBefore(kStart, kStart));
}

TEST(TimeWindowsTest, ZeroAndUnitFactors) {
  EXPECT_TRUE(isZero(D::seconds(0)));
  EXPECT_FALSE(isZero(D::never()));
  EXPECT_FALSE(isZero(D::nanoseconds(1)));
  EXPECT_EQ(unitFactor(D::seconds(3)), 1);
  EXPECT_EQ(unitFactor(D::milliseconds(3)), 1000);
  EXPECT_EQ(unitFactor(D::microseconds(3)), 1000000);
  EXPECT_EQ(unitFactor(D::nanoseconds(3)), 1000000000);
  EXPECT_EQ(unitFactor(D::never()), 0);
  EXPECT_EQ(timerDelay(D::milliseconds(-5)), platform::dispatch::Duration::zero());
  EXPECT_FALSE(timerDelay(D::never()).has_value());
}

}  // namespace
}  // namespace vantrel::time_windows
