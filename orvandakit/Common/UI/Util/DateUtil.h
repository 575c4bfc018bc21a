#pragma once

// Calendar arithmetic on dates. Each function with a time-zone argument uses
// a copy of the current calendar set to that zone (an IANA identifier;
// an unknown one counts as GMT); without it, the current calendar unchanged.
// "Now" is the process clock, so a test's manual clock moves it too.
// Results the calendar cannot build are absent, never a crash. Any thread.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/dispatch/Clock.h"

using Date = platform::dispatch::WallTime;
using TimeZoneID = std::optional<std::string>;

struct TimeInterval {
  TimeInterval() = delete;
  static constexpr double minute = 60;
  static constexpr double hour = 3600;
  static constexpr double day = 86400;
};

struct DateComponents {
  int year = 0;
  int month = 0;  // 1...12
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const DateComponents&) const = default;
};

namespace date_util {

std::optional<DateComponents> components(Date date, const TimeZoneID& zone = std::nullopt);
// False when |other| is absent.
bool isSameDay(Date date, std::optional<Date> other, const TimeZoneID& zone = std::nullopt);
bool isDayAfter(Date date, Date other, const TimeZoneID& zone = std::nullopt);
bool isDayBefore(Date date, Date other, const TimeZoneID& zone = std::nullopt);

// Moved by whole units in the calendar (larger units carry over).
std::optional<Date> addingDays(Date date, int64_t days, const TimeZoneID& zone = std::nullopt);
std::optional<Date> subtractingDays(Date date, int64_t days, const TimeZoneID& zone = std::nullopt);
std::optional<Date> addingHours(Date date, int64_t hours, const TimeZoneID& zone = std::nullopt);
std::optional<Date> subtractingHours(Date date, int64_t hours, const TimeZoneID& zone = std::nullopt);
std::optional<Date> addingMinutes(Date date, int64_t minutes, const TimeZoneID& zone = std::nullopt);
std::optional<Date> subtractingMinutes(Date date, int64_t minutes, const TimeZoneID& zone = std::nullopt);

// The date's day at 00:00:00 and at 23:59:59.
std::optional<Date> startOfDay(Date date, const TimeZoneID& zone = std::nullopt);
std::optional<Date> endOfDay(Date date, const TimeZoneID& zone = std::nullopt);
// Today at 00:00:01 (one second after midnight); tomorrow at 23:59:59.
std::optional<Date> startOfToday(const TimeZoneID& zone = std::nullopt);
std::optional<Date> endOfTomorrow(const TimeZoneID& zone = std::nullopt);

// Later than |reference| and earlier than the start of the day seven days
// after it.
bool isWithinNextWeek(Date date, Date reference, const TimeZoneID& zone = std::nullopt);

bool isAfter(Date date, Date other);
bool isBefore(Date date, Date other);
bool isInFuture(Date date);
bool isInPast(Date date);

// (date - other) in whole minutes, truncated toward zero.
std::optional<int64_t> minutesSince(Date date, Date other);

// start <= date <= end. Without an end the start's whole day counts: up to,
// not including, the next midnight, so the last second's fractions count too.
bool isBetween(Date date, Date start, std::optional<Date> end = std::nullopt, const TimeZoneID& zone = std::nullopt);

// "y-MM-dd H:mm:ss.SSSS" in the default time zone, for debug lines.
std::string debugDescription(Date date);

}  // namespace date_util
