#include "app/Telvox/Common/StringTrimming.h"

#include <cstdint>

namespace telvox {

namespace {

bool isWhiteSpaceOrNewline(char32_t c) {
  switch (c) {
    case U' ':
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// The code point starting at |i| and its length in bytes; a malformed
// sequence counts as one byte that is not white space.
std::pair<char32_t, size_t> decodeAt(std::string_view s, size_t i) {
  const auto lead = static_cast<uint8_t>(s[i]);
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + length > s.size()) return {0xFFFD, 1};
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<uint8_t>(s[i + k]);
    if ((next & 0xC0) != 0x80) return {0xFFFD, 1};
    c = (c << 6) | (next & 0x3F);
  }
  return {c, length};
}

// Where the code point that ends just before |end| starts.
size_t previousStart(std::string_view s, size_t end) {
  size_t start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<uint8_t>(s[start]) & 0xC0) == 0x80) --start;
  return start;
}

}  // namespace

std::string trimmed(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    auto [c, length] = decodeAt(text, begin);
    if (!isWhiteSpaceOrNewline(c)) break;
    begin += length;
  }
  size_t end = text.size();
  while (end > begin) {
    const size_t start = previousStart(text, end);
    auto [c, length] = decodeAt(text, start);
    if (start + length != end || !isWhiteSpaceOrNewline(c)) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

}  // namespace telvox
