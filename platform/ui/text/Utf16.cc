#include "platform/ui/text/Utf16.h"

#include <cstdint>

namespace platform::ui::text {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Length of the well-formed sequence at |i|, or 0 when it is malformed.
size_t sequenceLength(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t c = b(i);
  if (c < 0x80) return 1;
  size_t n;
  uint8_t lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // overlong
    if (c == 0xED) hi = 0x9F;  // surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;  // overlong
    if (c == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k) {
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  }
  return n;
}

}  // namespace

std::string sanitizedUtf8(std::string_view text, bool* changed) {
  std::string out;
  out.reserve(text.size());
  bool replaced = false;
  for (size_t i = 0; i < text.size();) {
    size_t n = sequenceLength(text, i);
    if (n == 0) {
      out += kReplacement;
      replaced = true;
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  if (changed) *changed = replaced;
  return out;
}

Utf16Offsets::Utf16Offsets(std::string_view utf8) : byteToUnit_(utf8.size() + 1, 0) {
  size_t unit = 0;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = sequenceLength(utf8, i);
    if (n == 0) n = 1;  // callers pass sanitised text; stay in bounds anyway
    for (size_t k = 0; k < n; ++k) byteToUnit_[i + k] = unit;
    unitToByte_.push_back(i);
    ++unit;
    if (n == 4) {  // outside the basic plane: a surrogate pair
      unitToByte_.push_back(i);
      ++unit;
    }
    i += n;
  }
  unitToByte_.push_back(utf8.size());
  byteToUnit_[utf8.size()] = unit;
}

size_t utf16Length(std::string_view utf8) { return Utf16Offsets(utf8).length(); }

}  // namespace platform::ui::text
