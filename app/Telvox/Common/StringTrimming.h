#pragma once

#include <string>
#include <string_view>

namespace telvox {

// |text| (UTF-8) without leading and trailing white space and line breaks:
// ASCII space, tab, line feed, vertical tab, form feed, carriage return, and
// the Unicode separators U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028,
// U+2029, U+202F, U+205F and U+3000.
std::string trimmed(std::string_view text);

}  // namespace telvox
