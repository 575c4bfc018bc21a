#pragma once

// Texts reshaped so the screen reader reads meeting codes, links, numbers and
// PINs well. Characters are user-perceived characters (grapheme clusters).

#include <string>

#include "platform/ui/text/AttributedString.h"

class AccessibilityUtil {
 public:
  AccessibilityUtil() = delete;

  // Every character on its own, one space between neighbours: "AB12" gives
  // "A B 1 2".
  static std::string spelledOutCharacters(const std::string& text);
  // Dashes removed; what follows the last "/" (the whole text without one) is
  // read letter by letter, so "host/abc-defg-hij" reads "host", then
  // "abcdefghij" spelled out.
  static platform::ui::AttributedString meetingCodeAccessibilityString(const std::string& text);
  // Every character but digits, "*" and "+" becomes a space, and every digit
  // followed by another digit gets a space after it, so numbers are read digit
  // by digit: "+1 (212) 555-0100" gives "+1  2 1 2  5 5 5 0 1 0 0".
  static std::string spacedDigitsForSpeech(const std::string& text);
};
