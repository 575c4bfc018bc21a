#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/Async/Error.h"

// gzip (RFC 1952) over zlib. Failures are errors of domain "com.zintra.zlib"
// with zlib's code.
inline constexpr const char* kZAVZlibErrorDomain = "com.zintra.zlib";

std::optional<std::string> ZAVGzipCompress(std::string_view data, std::optional<Error>* error);
// Refuses output larger than |maxBytes|.
std::optional<std::string> ZAVGzipDecompress(std::string_view data, std::optional<Error>* error,
                                             size_t maxBytes = 64u << 20);
