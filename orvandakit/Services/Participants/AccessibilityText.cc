#include "orvandakit/Services/Participants/AccessibilityText.h"

namespace accessibility_text {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string wrappedInLeftToRightEmbedding(const std::string& text) {
  return "\u202A" + text + "\u202C";
}

std::string phoneNumberForScreenReader(const std::string& text) {
  std::string kept;
  kept.reserve(text.size());
  for (std::string::size_type i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (isDigit(c) || c == '*' || c == '+') {
      kept += c;
      continue;
    }
    // One space per character, not per byte.
    while (i + 1 < text.size() && isUtf8Continuation(static_cast<unsigned char>(text[i + 1]))) ++i;
    kept += ' ';
  }
  std::string spoken;
  spoken.reserve(kept.size() * 2);
  for (std::string::size_type i = 0; i < kept.size(); ++i) {
    spoken += kept[i];
    if (isDigit(kept[i]) && i + 1 < kept.size() && isDigit(kept[i + 1])) spoken += ' ';
  }
  return spoken;
}

}  // namespace accessibility_text
