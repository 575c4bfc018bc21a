#pragma once

#include <string>

// Text helpers shared by screens that show phone numbers and pronouns.
namespace accessibility_text {

// U+202A (left-to-right embedding), |text|, U+202C (pop directional
// formatting): digits keep their order inside right-to-left interfaces.
std::string wrappedInLeftToRightEmbedding(const std::string& text);

// |text| prepared for a screen reader to read digit by digit: every character
// other than a digit, '*' or '+' becomes one space, then a space follows each
// digit that is followed by another digit. Works on UTF-8 characters, so a
// multi-byte character becomes a single space.
std::string phoneNumberForScreenReader(const std::string& text);

// A text with the language a screen reader must pronounce it in, whatever
// the interface language.
struct SpokenText {
  std::string text;
  std::string speechLanguage;
  bool operator==(const SpokenText&) const = default;
};

}  // namespace accessibility_text
