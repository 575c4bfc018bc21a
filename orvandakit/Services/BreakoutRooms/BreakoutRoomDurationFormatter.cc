#include "orvandakit/Services/BreakoutRooms/BreakoutRoomDurationFormatter.h"

#include <unicode/fieldpos.h>
#include <unicode/locid.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>

#include <cmath>
#include <memory>

std::optional<std::string> BreakoutRoomFormatDuration(double seconds, BreakoutRoomDurationUnit unit,
                                                      BreakoutRoomUnitsStyle unitsStyle) {
  if (!std::isfinite(seconds)) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  UMeasureFormatWidth width = UMEASFMT_WIDTH_WIDE;
  switch (unitsStyle) {
    case BreakoutRoomUnitsStyle::abbreviated:
      width = UMEASFMT_WIDTH_NARROW;
      break;
    case BreakoutRoomUnitsStyle::brief:
      width = UMEASFMT_WIDTH_SHORT;
      break;
    case BreakoutRoomUnitsStyle::full:
      width = UMEASFMT_WIDTH_WIDE;
      break;
  }
  icu::MeasureFormat format(icu::Locale::getDefault(), width, status);
  if (U_FAILURE(status)) return std::nullopt;
  const bool inMinutes = unit == BreakoutRoomDurationUnit::minutes;
  const double amount = std::floor(std::max(0.0, seconds) / (inMinutes ? 60.0 : 1.0));
  std::unique_ptr<icu::MeasureUnit> measureUnit(inMinutes ? icu::MeasureUnit::createMinute(status)
                                                          : icu::MeasureUnit::createSecond(status));
  if (U_FAILURE(status) || !measureUnit) return std::nullopt;
  // The measure adopts the unit.
  icu::Measure measure(icu::Formattable(amount), measureUnit.release(), status);
  if (U_FAILURE(status)) return std::nullopt;
  icu::UnicodeString text;
  icu::FieldPosition position(icu::FieldPosition::DONT_CARE);
  format.formatMeasures(&measure, 1, text, position, status);
  if (U_FAILURE(status) || text.isEmpty()) return std::nullopt;
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}
