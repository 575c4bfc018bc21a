#pragma once

#include <cstdint>
#include <string_view>

// The event pipeline's hash of a text: the MD5 digest of its UTF-8 bytes,
// whose first 8 bytes are read as a big-endian signed 64-bit number.
int64_t YIQBramwispMessageHash(std::string_view text);
