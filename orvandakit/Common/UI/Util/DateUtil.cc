#include "orvandakit/Common/UI/Util/DateUtil.h"

#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

namespace date_util {

namespace {

using Millis = std::chrono::duration<double, std::milli>;

double toUDate(Date date) { return std::chrono::duration_cast<Millis>(date.time_since_epoch()).count(); }

std::optional<Date> fromUDate(double udate) {
  // Outside what a system-clock time point holds (about ±292 years around
  // 1970 in nanoseconds): no date.
  if (!std::isfinite(udate)) return std::nullopt;
  const double nanos = udate * 1e6;
  if (std::fabs(nanos) >= 9.2e18) return std::nullopt;
  return Date(std::chrono::duration_cast<Date::duration>(std::chrono::nanoseconds(static_cast<int64_t>(nanos))));
}

std::unique_ptr<icu::Calendar> calendarIn(const TimeZoneID& zone) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar;
  if (zone) {
    calendar.reset(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(*zone)), status));
  } else {
    calendar.reset(icu::Calendar::createInstance(status));
  }
  if (U_FAILURE(status)) return nullptr;
  return calendar;
}

std::optional<Date> adding(Date date, UCalendarDateFields field, int64_t amount, const TimeZoneID& zone) {
  if (amount < std::numeric_limits<int32_t>::min() || amount > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  auto calendar = calendarIn(zone);
  if (!calendar) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const double start = toUDate(date);
  calendar->setTime(start, status);
  calendar->add(field, static_cast<int32_t>(amount), status);
  const double moved = calendar->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  // Keep the sub-millisecond part the calendar does not carry.
  const auto shift = fromUDate(moved - start);
  if (!shift) return std::nullopt;
  return date + shift->time_since_epoch();
}

std::optional<Date> atTimeOfDay(Date base, int hour, int minute, int second, const TimeZoneID& zone) {
  auto calendar = calendarIn(zone);
  if (!calendar) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(toUDate(base), status);
  const int year = calendar->get(UCAL_EXTENDED_YEAR, status);
  const int month = calendar->get(UCAL_MONTH, status);
  const int day = calendar->get(UCAL_DATE, status);
  if (U_FAILURE(status)) return std::nullopt;
  calendar->clear();
  calendar->set(UCAL_EXTENDED_YEAR, year);
  calendar->set(UCAL_MONTH, month);
  calendar->set(UCAL_DATE, day);
  calendar->set(UCAL_HOUR_OF_DAY, hour);
  calendar->set(UCAL_MINUTE, minute);
  calendar->set(UCAL_SECOND, second);
  const double built = calendar->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return fromUDate(built);
}

Date now() { return platform::dispatch::clock().wallNow(); }

}  // namespace

std::optional<DateComponents> components(Date date, const TimeZoneID& zone) {
  auto calendar = calendarIn(zone);
  if (!calendar) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(toUDate(date), status);
  DateComponents c;
  c.year = calendar->get(UCAL_EXTENDED_YEAR, status);
  c.month = calendar->get(UCAL_MONTH, status) + 1;
  c.day = calendar->get(UCAL_DATE, status);
  c.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
  c.minute = calendar->get(UCAL_MINUTE, status);
  c.second = calendar->get(UCAL_SECOND, status);
  if (U_FAILURE(status)) return std::nullopt;
  return c;
}

bool isSameDay(Date date, std::optional<Date> other, const TimeZoneID& zone) {
  if (!other) return false;
  const auto a = components(date, zone);
  const auto b = components(*other, zone);
  if (!a || !b) return false;
  return a->year == b->year && a->month == b->month && a->day == b->day;
}

bool isDayAfter(Date date, Date other, const TimeZoneID& zone) {
  return isSameDay(date, addingDays(other, 1, zone), zone);
}
bool isDayBefore(Date date, Date other, const TimeZoneID& zone) {
  return isSameDay(date, addingDays(other, -1, zone), zone);
}

std::optional<Date> addingDays(Date date, int64_t days, const TimeZoneID& zone) {
  return adding(date, UCAL_DATE, days, zone);
}
std::optional<Date> subtractingDays(Date date, int64_t days, const TimeZoneID& zone) {
  return adding(date, UCAL_DATE, -days, zone);
}
std::optional<Date> addingHours(Date date, int64_t hours, const TimeZoneID& zone) {
  return adding(date, UCAL_HOUR_OF_DAY, hours, zone);
}
std::optional<Date> subtractingHours(Date date, int64_t hours, const TimeZoneID& zone) {
  return adding(date, UCAL_HOUR_OF_DAY, -hours, zone);
}
std::optional<Date> addingMinutes(Date date, int64_t minutes, const TimeZoneID& zone) {
  return adding(date, UCAL_MINUTE, minutes, zone);
}
std::optional<Date> subtractingMinutes(Date date, int64_t minutes, const TimeZoneID& zone) {
  return adding(date, UCAL_MINUTE, -minutes, zone);
}

std::optional<Date> startOfDay(Date date, const TimeZoneID& zone) { return atTimeOfDay(date, 0, 0, 0, zone); }
std::optional<Date> endOfDay(Date date, const TimeZoneID& zone) { return atTimeOfDay(date, 23, 59, 59, zone); }
std::optional<Date> startOfToday(const TimeZoneID& zone) { return atTimeOfDay(now(), 0, 0, 1, zone); }
std::optional<Date> endOfTomorrow(const TimeZoneID& zone) {
  const auto tomorrow = addingDays(now(), 1);
  if (!tomorrow) return std::nullopt;
  return atTimeOfDay(*tomorrow, 23, 59, 59, zone);
}

bool isWithinNextWeek(Date date, Date reference, const TimeZoneID& zone) {
  const auto weekLater = addingDays(reference, 7, zone);
  if (!weekLater) return false;
  const auto limit = startOfDay(*weekLater, zone);
  return limit && date > reference && date < *limit;
}

bool isAfter(Date date, Date other) { return date > other; }
bool isBefore(Date date, Date other) { return date < other; }
bool isInFuture(Date date) { return date > now(); }
bool isInPast(Date date) { return date < now(); }

std::optional<int64_t> minutesSince(Date date, Date other) {
  // Integer arithmetic: no rounding, and duration_cast truncates toward zero.
  using Nanos = std::chrono::nanoseconds;
  const auto a = std::chrono::duration_cast<Nanos>(date.time_since_epoch()).count();
  const auto b = std::chrono::duration_cast<Nanos>(other.time_since_epoch()).count();
  int64_t difference = 0;
  if (__builtin_sub_overflow(a, b, &difference)) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::minutes>(Nanos(difference)).count();
}

bool isBetween(Date date, Date start, std::optional<Date> end, const TimeZoneID& zone) {
  if (date < start) return false;
  if (end) return date <= *end;
  // Half-open: the start's day ends at the next midnight, which is excluded.
  const auto dayStart = startOfDay(start, zone);
  if (!dayStart) return false;
  const auto nextMidnight = addingDays(*dayStart, 1, zone);
  return nextMidnight && date < *nextMidnight;
}

std::string debugDescription(Date date) {
  static std::once_flag once;
  static std::unique_ptr<icu::SimpleDateFormat> formatter;
  static std::mutex mutex;
  std::call_once(once, [] {
    UErrorCode status = U_ZERO_ERROR;
    auto made = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString("y-MM-dd H:mm:ss.SSSS"), status);
    if (U_SUCCESS(status)) formatter = std::move(made);
  });
  if (!formatter) return std::string();
  std::lock_guard lock(mutex);  // ICU formatters are not thread-safe
  icu::UnicodeString text;
  formatter->format(toUDate(date), text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace date_util
