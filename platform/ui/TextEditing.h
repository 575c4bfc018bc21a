#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/text/TextRange.h"

namespace platform::ui {

// Edits of text counted in UTF-16 units (TextRange), as text inputs and
// their delegates count.

// Length of UTF-8 text in UTF-16 code units. A byte that is not valid UTF-8
// counts as one unit.
size_t utf16UnitCount(std::string_view utf8);

// |range| cut to the text, with a boundary that falls inside a surrogate
// pair moved outwards so the range holds whole characters.
TextRange clampedRange(std::string_view utf8, TextRange range);

// |utf8| with |range| (clamped) replaced.
std::string replacingCharacters(std::string_view utf8, TextRange range, std::string_view replacement);

// The characters (code points) of |utf8|, each as its own UTF-8 string.
std::vector<std::string> splitCodePoints(std::string_view utf8);

// The range of the character just before |caret| (empty at the start).
TextRange characterRangeBefore(std::string_view utf8, size_t caret);

}  // namespace platform::ui
