#pragma once

// Formatting dial-in numbers and PINs for display, and spacing texts so that
// screen readers read them digit by digit. Stateless; any thread.

#include <string>
#include <string_view>

class PSTNUtil {
 public:
  // |phoneNumber| in international format, read with the region of the
  // device's carrier as default region; the input itself (and one log line)
  // when it cannot be parsed or formatted.
  static std::string format(const std::string& phoneNumber);
  // The decimal digits of |pin| in groups of three, the last group of two to
  // four, |separator| between groups; four digits or fewer stay together.
  static std::string formattedPIN(std::string_view pin, std::string_view separator);
  // "PIN: 123 456#" with the grouped part kept left to right and every space
  // non-breaking.
  static std::string formattedPIN(std::string_view pin);
  // "(US) +1 555-…" (or the number first for right-to-left layouts), kept
  // left to right with every space non-breaking.
  static std::string formattedPhoneNumber(const std::string& phoneNumber, std::string_view regionCode,
                                          bool isRightToLeft);
  // The characters of |text| joined by single spaces.
  static std::string spacedCharacters(std::string_view text);
};
