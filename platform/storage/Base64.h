#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::storage {

// Standard base64 with padding (RFC 4648 section 4).
std::string base64Encode(const std::vector<uint8_t>& bytes);
// Strict: only the standard alphabet, correct padding, no whitespace.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

}  // namespace platform::storage
