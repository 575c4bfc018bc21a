#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "orvandakit/Common/UI/Util/CGFloatUtil.h"
#include "orvandakit/Common/UI/Util/DateUtil.h"
#include "orvandakit/Common/UI/Util/GeometryUtil.h"
#include "orvandakit/Common/UI/Util/MeetingCodeUtil.h"
#include "orvandakit/Common/UI/Util/TUOEmptyImageFilter.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutTypes.h"

namespace {

using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::Size;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(CGFloatUtilTest, ComparisonTable) {
  struct Case {
    double a, b;
    bool approximatelyEqual, greaterOrEqual;
  };
  const Case cases[] = {
      {1, 1.0000001, true, true},
      {0, 1e-39, true, true},  // through the absolute bound
      {1, 1.001, false, false},
      {1.001, 1, false, true},
      {0, 0, true, true},
      {kNaN, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
    EXPECT_EQ(CGFloatUtil::isApproximatelyEqual(c.a, c.b), c.approximatelyEqual);
    EXPECT_EQ(CGFloatUtil::isGreaterThanOrApproximatelyEqual(c.a, c.b), c.greaterOrEqual);
  }
  EXPECT_TRUE(CGFloatUtil::isApproximatelyEqual(1, 2, 1.0000001, 2));
  EXPECT_FALSE(CGFloatUtil::isApproximatelyEqual(1, 2, 1.0000001, 2.01));
}

TEST(CGFloatUtilTest, SignsAndHalves) {
  EXPECT_TRUE(CGFloatUtil::haveEqualSigns(0, -3));
  EXPECT_TRUE(CGFloatUtil::haveEqualSigns(-1, -3));
  EXPECT_FALSE(CGFloatUtil::haveEqualSigns(1, -3));
  EXPECT_FALSE(CGFloatUtil::haveEqualSigns(kNaN, 1));
  EXPECT_TRUE(CGFloatUtil::isEitherNonPositive(5, 0));
  EXPECT_FALSE(CGFloatUtil::isEitherNonPositive(5, 1));
  EXPECT_EQ(CGFloatUtil::halfRoundedUp(33), 17);
  EXPECT_EQ(CGFloatUtil::halfRoundedUp(32), 16);
  EXPECT_EQ(CGFloatUtil::unboundedSize().width, std::numeric_limits<double>::max());
}

TEST(GeometryUtilTest, OrientationTable) {
  struct Case {
    Size size;
    Orientation orientation;
    bool square;
  };
  const Case cases[] = {
      {{5, 5}, Orientation::square, true},
      {{3, 5}, Orientation::vertical, false},
      {{5, 3}, Orientation::horizontal, false},
      {{kNaN, 5}, Orientation::square, true},
      {{5, kNaN}, Orientation::square, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height);
    EXPECT_EQ(SizeOrientation(c.size), c.orientation);
    EXPECT_EQ(RectOrientation(Rect{{1, 1}, c.size}), c.orientation);
    EXPECT_EQ(SizeIsSquare(c.size), c.square);
  }
}

TEST(GeometryUtilTest, RectArithmetic) {
  const Rect r = RectWithCenter({10, 20}, {4, 6});
  EXPECT_EQ(r, Rect::make(8, 17, 4, 6));
  EXPECT_EQ(RectCenter(r), (Point{10, 20}));
  EXPECT_EQ(RectClamping(r, {0, 100}), (Point{8, 23}));
  EXPECT_EQ(RectClamping(r, {9, 18}), (Point{9, 18}));
  EXPECT_TRUE(RectHasPositiveArea(Rect::make(0, 0, 1e-15, 1)));
  EXPECT_FALSE(RectHasPositiveArea(Rect::make(0, 0, 2.220446049250313e-16, 1)));
  EXPECT_EQ(PointAdding({1, 2}, {3, -4}), (Point{4, -2}));
  EXPECT_EQ(SizeAspectRatio({4, 2}), 2);
  EXPECT_EQ(SizeInverseAspectRatio({4, 2}), 0.5);
}

TEST(GeometryUtilTest, LeadingAndTrailingCornersFollowTheLayoutDirection) {
  using platform::ui::UserInterfaceLayoutDirection;
  const auto saved = platform::ui::applicationLayoutDirection();
  platform::ui::setApplicationLayoutDirection(UserInterfaceLayoutDirection::LeftToRight);
  EXPECT_EQ(CornerMask::leadingCorners(), 5u);
  EXPECT_EQ(CornerMask::trailingCorners(), 10u);
  platform::ui::setApplicationLayoutDirection(UserInterfaceLayoutDirection::RightToLeft);
  EXPECT_EQ(CornerMask::leadingCorners(), 10u);
  EXPECT_EQ(CornerMask::trailingCorners(), 5u);
  platform::ui::setApplicationLayoutDirection(saved);
}

// Seconds since 1970 of a UTC wall-clock time.
Date utc(int year, unsigned month, unsigned day, int hour, int minute, double second) {
  using namespace std::chrono;
  const auto days = sys_days(year_month_day(std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)));
  return Date(duration_cast<Date::duration>(days.time_since_epoch() + hours(hour) + minutes(minute) +
                                            duration<double>(second)));
}

const TimeZoneID kUTC = std::string("UTC");
const TimeZoneID kBerlin = std::string("Europe/Berlin");
const TimeZoneID kNewYork = std::string("America/New_York");

TEST(DateUtilTest, IsBetweenWithoutEndCoversTheWholeDayHalfOpen) {
  const Date start = utc(2026, 3, 10, 9, 0, 0);
  struct Case {
    const char* name;
    Date date;
    bool expected;
  };
  const Case cases[] = {
      {"start itself", start, true},
      {"before start", utc(2026, 3, 10, 8, 59, 59), false},
      {"23:59:59", utc(2026, 3, 10, 23, 59, 59), true},
      {"23:59:59.5", utc(2026, 3, 10, 23, 59, 59.5), true},
      {"next midnight", utc(2026, 3, 11, 0, 0, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(date_util::isBetween(c.date, start, std::nullopt, kUTC), c.expected);
  }
  // An explicit end is inclusive.
  EXPECT_TRUE(date_util::isBetween(utc(2026, 3, 12, 0, 0, 0), start, utc(2026, 3, 12, 0, 0, 0), kUTC));
  EXPECT_FALSE(date_util::isBetween(utc(2026, 3, 12, 0, 0, 1), start, utc(2026, 3, 12, 0, 0, 0), kUTC));
}

TEST(DateUtilTest, SameDayDependsOnTheTimeZone) {
  const Date lateEvening = utc(2026, 3, 10, 23, 30, 0);
  const Date afterMidnight = utc(2026, 3, 11, 0, 30, 0);
  EXPECT_FALSE(date_util::isSameDay(lateEvening, afterMidnight, kUTC));
  EXPECT_TRUE(date_util::isSameDay(lateEvening, afterMidnight, kNewYork));
  EXPECT_FALSE(date_util::isSameDay(lateEvening, std::nullopt, kUTC));
  EXPECT_TRUE(date_util::isDayAfter(afterMidnight, lateEvening, kUTC));
  EXPECT_TRUE(date_util::isDayBefore(lateEvening, afterMidnight, kUTC));
  EXPECT_FALSE(date_util::isDayAfter(afterMidnight, lateEvening, kNewYork));
}

TEST(DateUtilTest, CalendarMovesAndTimesOfDay) {
  // Across the spring change in Berlin (29 March 2026, 02:00 -> 03:00): a
  // calendar day is 23 hours, an hour is an hour.
  const Date beforeChange = utc(2026, 3, 28, 11, 0, 0);  // 12:00 local
  EXPECT_EQ(date_util::addingDays(beforeChange, 1, kBerlin), utc(2026, 3, 29, 10, 0, 0));
  EXPECT_EQ(date_util::subtractingDays(utc(2026, 3, 29, 10, 0, 0), 1, kBerlin), beforeChange);
  EXPECT_EQ(date_util::addingHours(beforeChange, 24, kBerlin), utc(2026, 3, 29, 11, 0, 0));
  EXPECT_EQ(date_util::addingMinutes(utc(2026, 12, 31, 23, 59, 30), 1, kUTC), utc(2027, 1, 1, 0, 0, 30));
  EXPECT_EQ(date_util::subtractingMinutes(utc(2027, 1, 1, 0, 0, 30.25), 1, kUTC), utc(2026, 12, 31, 23, 59, 30.25));
  EXPECT_EQ(date_util::subtractingHours(utc(2026, 1, 1, 0, 0, 0), 1, kUTC), utc(2025, 12, 31, 23, 0, 0));

  const Date noon = utc(2026, 3, 10, 12, 34, 56.7);
  EXPECT_EQ(date_util::startOfDay(noon, kUTC), utc(2026, 3, 10, 0, 0, 0));
  EXPECT_EQ(date_util::endOfDay(noon, kUTC), utc(2026, 3, 10, 23, 59, 59));
  EXPECT_EQ(date_util::startOfDay(noon, kBerlin), utc(2026, 3, 9, 23, 0, 0));
  EXPECT_EQ(date_util::components(noon, kBerlin), (DateComponents{2026, 3, 10, 13, 34, 56}));
}

TEST(DateUtilTest, WeekWindowAndMinutes) {
  const Date reference = utc(2026, 3, 10, 15, 0, 0);
  EXPECT_TRUE(date_util::isWithinNextWeek(utc(2026, 3, 16, 23, 59, 59), reference, kUTC));
  EXPECT_FALSE(date_util::isWithinNextWeek(utc(2026, 3, 17, 0, 0, 0), reference, kUTC));
  EXPECT_FALSE(date_util::isWithinNextWeek(reference, reference, kUTC));

  EXPECT_EQ(date_util::minutesSince(reference + std::chrono::seconds(90), reference), 1);
  EXPECT_EQ(date_util::minutesSince(reference - std::chrono::seconds(90), reference), -1);
  EXPECT_EQ(date_util::minutesSince(Date::max(), Date::min()), std::nullopt);
  // Out-of-range moves give no date instead of stopping the process.
  EXPECT_EQ(date_util::addingDays(reference, std::numeric_limits<int64_t>::max(), kUTC), std::nullopt);
  EXPECT_EQ(date_util::addingDays(reference, 400'000'000, kUTC), std::nullopt);
}

TEST(MeetingCodeUtilTest, NormalisationAndTheMonitorsRule) {
  EXPECT_EQ(MeetingCodeUtil::removingDashes("ABC-DEFG-HIJ"), "abcdefghij");
  EXPECT_EQ(MeetingCodeUtil::removingSpaces("ABC DEFG HIJ"), "abcdefghij");
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"abc-defg-hij", "abcdefghij", true},
      {"abc defg hij", "ABCDEFGHIJ", true},
      {"abc-defg-hij", "abc defg hij", false},
      {"abc-defg-hij", "abc-defg-hik", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
    EXPECT_EQ(MeetingCodeUtil::isSameMeeting(c.a, c.b), c.same);
  }
}

TEST(TUOEmptyImageFilterTest, HandsBackTheSameObject) {
  TUOEmptyImageFilter filter;
  const auto image = platform::ui::Image::filled(platform::ui::Color::white(), {2, 2});
  EXPECT_EQ(filter.filterImage(image).get(), image.get());
  EXPECT_EQ(filter.filterImage(nullptr), nullptr);
}

}  // namespace
