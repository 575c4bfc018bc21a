#pragma once

// Text helpers of the meeting screens: emoji-only strings and flags from
// region codes. Strings are UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace telvox {

// Scalars counted as emoji (pictographs, symbols and the variation
// selectors).
bool isEmoji(char32_t scalar);
bool isZeroWidthJoiner(char32_t scalar);
// True when |text| is not empty and every scalar is an emoji scalar or the
// zero-width joiner. Text that is not valid UTF-8 is not emoji-only.
bool isEmojiOnly(std::string_view text);
// The flag of a two-letter region code ("US"), or none.
std::optional<std::string> flagEmoji(std::string_view regionCode);

}  // namespace telvox
