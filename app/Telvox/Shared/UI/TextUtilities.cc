#include "app/Telvox/Shared/UI/TextUtilities.h"

#include <vector>

namespace telvox {
namespace {

// Decodes UTF-8; none for malformed input (overlong forms, surrogates,
// values past U+10FFFF, cut sequences).
std::optional<std::vector<char32_t>> scalarsOf(std::string_view text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out.push_back(c);
    i += length;
  }
  return out;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

struct ScalarRange {
  char32_t first;
  char32_t last;
};

constexpr ScalarRange kEmoji[] = {
    {0x00A9, 0x00A9},   {0x00AE, 0x00AE},   {0x3030, 0x3030},   {0x303D, 0x303D},   {0x3297, 0x3297},
    {0x3299, 0x3299},   {0x1D000, 0x1F77F}, {0x1F900, 0x1F9FF},
    // Symbols and Pictographs Extended-A (people, objects, food added since
    // the set was first drawn up).
    {0x1FA70, 0x1FAFF}, {0x2100, 0x27BF},   {0x2B05, 0x2B07},   {0x2934, 0x2935},   {0x2B1B, 0x2B1C},
    {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0xFE00, 0xFE0F},
};

}  // namespace

bool isEmoji(char32_t scalar) {
  for (const ScalarRange& r : kEmoji) {
    if (scalar >= r.first && scalar <= r.last) return true;
  }
  return false;
}

bool isZeroWidthJoiner(char32_t scalar) { return scalar == 0x200D; }

bool isEmojiOnly(std::string_view text) {
  auto scalars = scalarsOf(text);
  if (!scalars || scalars->empty()) return false;
  for (char32_t c : *scalars) {
    if (!isEmoji(c) && !isZeroWidthJoiner(c)) return false;
  }
  return true;
}

std::optional<std::string> flagEmoji(std::string_view regionCode) {
  auto scalars = scalarsOf(regionCode);
  if (!scalars) return std::nullopt;
  constexpr char32_t kRegionalIndicatorOffset = 0x1F1E6 - U'A';
  std::string flag;
  int appended = 0;
  for (char32_t c : *scalars) {
    if (c < U'A') continue;
    const char32_t moved = c + kRegionalIndicatorOffset;
    if (moved > 0x10FFFF || (moved >= 0xD800 && moved <= 0xDFFF)) continue;
    appendUtf8(flag, moved);
    ++appended;
  }
  if (appended != 2) return std::nullopt;
  return flag;
}

}  // namespace telvox
