#pragma once

// Short duration texts of the breakout timer ("5 min", "5 minutes", "30s"),
// in the current locale.

#include <optional>
#include <string>

// How units are written, as the screens ask for them: abbreviated for the
// banner, full for its spoken label.
enum class BreakoutRoomUnitsStyle { abbreviated, brief, full };

// Which single unit the duration is written in.
enum class BreakoutRoomDurationUnit { seconds, minutes };

// |seconds| (not negative) in whole |unit|s, rounded down; nothing when the
// locale's formatter yields nothing.
std::optional<std::string> BreakoutRoomFormatDuration(double seconds, BreakoutRoomDurationUnit unit,
                                                      BreakoutRoomUnitsStyle unitsStyle);
