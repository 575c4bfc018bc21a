#include "orvandakit/Common/Util/Accessibility/TextHelpers.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "orvandakit/Common/Util/Accessibility/GraphemeText.h"

namespace {

constexpr UChar32 kZeroWidthJoiner = 0x200D;
constexpr UChar32 kEmojiVariationSelector = 0xFE0F;
constexpr UChar32 kCombiningKeycap = 0x20E3;

std::vector<UChar32> codePoints(const std::string& text) {
  std::vector<UChar32> out;
  int32_t i = 0;
  const auto length = static_cast<int32_t>(text.size());
  while (i < length) {
    UChar32 c;
    U8_NEXT(text.data(), i, length, c);
    out.push_back(c);  // negative for a malformed sequence
  }
  return out;
}

// An emoji character: pictographs (with modifiers, joiners and tags), flags,
// keycaps, and text-default symbols asked for in emoji style with U+FE0F.
bool isEmojiCharacter(const std::string& character) {
  const auto points = codePoints(character);
  if (points.empty()) return false;
  bool pictographic = false;
  bool emojiStyle = false;
  for (UChar32 c : points) {
    if (c < 0) return false;
    if (c == kEmojiVariationSelector || c == kCombiningKeycap) {
      emojiStyle = true;
    } else if (u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION) || u_hasBinaryProperty(c, UCHAR_REGIONAL_INDICATOR) ||
               u_hasBinaryProperty(c, UCHAR_EMOJI_MODIFIER)) {
      pictographic = true;
      emojiStyle = true;
    } else if (u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC) || u_hasBinaryProperty(c, UCHAR_EMOJI)) {
      pictographic = true;
    } else if (c != kZeroWidthJoiner && !(c >= 0xE0020 && c <= 0xE007F)) {
      return false;
    }
  }
  return pictographic && emojiStyle;
}

bool startsWithWholeCharacters(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size() || text.compare(0, prefix.size(), prefix) != 0) return false;
  const auto boundaries = GraphemeBoundaries(text);
  return std::binary_search(boundaries.begin(), boundaries.end(), prefix.size());
}

bool isWhitespaceOrNewline(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }

}  // namespace

bool TextContainsOnlyEmoji(const std::string& text) {
  const auto characters = GraphemeClusters(text);
  return !characters.empty() && std::all_of(characters.begin(), characters.end(), isEmojiCharacter);
}

bool TextIsSingleEmoji(const std::string& text) {
  return GraphemeClusters(text).size() == 1 && TextContainsOnlyEmoji(text);
}

bool TextIsBlank(const std::string& text) {
  const auto points = codePoints(text);
  return std::all_of(points.begin(), points.end(), isWhitespaceOrNewline);
}

std::string TextWrappedInLeftToRightEmbedding(const std::string& text) {
  return "\u202A" + text + "\u202C";
}

std::string TextRemovingURLScheme(const std::string& text) {
  auto startsWithIgnoringCase = [&](std::string_view scheme) {
    if (text.size() < scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
      const char c = text[i];
      if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i]) return false;
    }
    return true;
  };
  if (startsWithIgnoringCase("http://")) return text.substr(7);
  if (startsWithIgnoringCase("https://")) return text.substr(8);
  return text;
}

void TextRemovePrefix(std::string& text, const std::string& prefix) {
  if (startsWithWholeCharacters(text, prefix)) text.erase(0, prefix.size());
}

std::string TextRemovingPrefix(const std::string& text, const std::string& prefix) {
  std::string out = text;
  TextRemovePrefix(out, prefix);
  return out;
}
