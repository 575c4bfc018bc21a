#include "platform/ui/TextEditing.h"

#include <algorithm>

namespace platform::ui {
namespace {

struct Utf8CodePoint {
  size_t byteOffset;
  size_t byteLength;
  size_t utf16Offset;
  size_t utf16Length;
};

// Length of the valid UTF-8 sequence at |i|, or 1 for a stray byte.
size_t utf8SequenceLength(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(i);
  size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 1;
  }
  return n;
}

std::vector<Utf8CodePoint> decodeUtf8(std::string_view s) {
  std::vector<Utf8CodePoint> out;
  size_t units = 0;
  for (size_t i = 0; i < s.size();) {
    size_t n = utf8SequenceLength(s, i);
    size_t w = n == 4 ? 2 : 1;
    out.push_back({i, n, units, w});
    units += w;
    i += n;
  }
  return out;
}

// Byte offset of the UTF-16 offset |unit|, rounded down (|roundUp| false) or
// up to a character boundary.
size_t byteOffsetOfUnit(const std::vector<Utf8CodePoint>& cps, size_t totalBytes, size_t unit, bool roundUp) {
  for (const auto& cp : cps) {
    if (cp.utf16Offset + cp.utf16Length <= unit) continue;
    if (cp.utf16Offset == unit || !roundUp) return cp.byteOffset;
    return cp.byteOffset + cp.byteLength;
  }
  return totalBytes;
}

}  // namespace

size_t utf16UnitCount(std::string_view utf8) {
  auto cps = decodeUtf8(utf8);
  return cps.empty() ? 0 : cps.back().utf16Offset + cps.back().utf16Length;
}

TextRange clampedRange(std::string_view utf8, TextRange range) {
  auto cps = decodeUtf8(utf8);
  size_t total = cps.empty() ? 0 : cps.back().utf16Offset + cps.back().utf16Length;
  size_t start = std::min(range.location, total);
  size_t end = start + std::min(range.length, total - start);
  for (const auto& cp : cps) {
    if (cp.utf16Length == 2 && start == cp.utf16Offset + 1) start = cp.utf16Offset;
    if (cp.utf16Length == 2 && end == cp.utf16Offset + 1) end = cp.utf16Offset + 2;
  }
  return {start, end - start};
}

std::string replacingCharacters(std::string_view utf8, TextRange range, std::string_view replacement) {
  auto cps = decodeUtf8(utf8);
  TextRange r = clampedRange(utf8, range);
  size_t from = byteOffsetOfUnit(cps, utf8.size(), r.location, false);
  size_t to = byteOffsetOfUnit(cps, utf8.size(), r.end(), true);
  std::string out(utf8.substr(0, from));
  out.append(replacement);
  out.append(utf8.substr(to));
  return out;
}

std::vector<std::string> splitCodePoints(std::string_view utf8) {
  std::vector<std::string> out;
  for (const auto& cp : decodeUtf8(utf8)) out.emplace_back(utf8.substr(cp.byteOffset, cp.byteLength));
  return out;
}

TextRange characterRangeBefore(std::string_view utf8, size_t caret) {
  TextRange found{0, 0};
  for (const auto& cp : decodeUtf8(utf8)) {
    if (cp.utf16Offset >= caret) break;
    found = {cp.utf16Offset, cp.utf16Length};
  }
  return found;
}

}  // namespace platform::ui
