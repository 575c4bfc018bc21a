#pragma once

// Percent-encoding of URL parts: each caller names the characters its part
// may carry as they are, every other byte is written as "%XX".

#include <string>
#include <string_view>

namespace strings {

// The characters no URL part gives a meaning to: ASCII letters, digits,
// "-", ".", "_" and "~".
bool IsUrlUnreserved(unsigned char c);

// |text| with every byte |keep| refuses written as "%XX" (upper-case hex).
std::string PercentEncode(std::string_view text, bool (*keep)(unsigned char));

// PercentEncode keeping only the unreserved characters: the text can then
// stand as one query value or one path segment and never leave it.
std::string PercentEncodeUnreserved(std::string_view text);

}  // namespace strings
