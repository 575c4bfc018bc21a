#pragma once

// Normalised meeting codes: two codes name the same meeting when they are
// equal after removing dashes, or else after removing spaces.

#include <string>
#include <string_view>

struct MeetingCodeUtil {
  MeetingCodeUtil() = delete;
  // Every "-" removed, then lower-cased (ASCII letters only; other bytes kept).
  static std::string removingDashes(std::string_view code);
  // Every " " removed, then lower-cased.
  static std::string removingSpaces(std::string_view code);
  // The ongoing-call monitor's rule.
  static bool isSameMeeting(std::string_view a, std::string_view b);
};
