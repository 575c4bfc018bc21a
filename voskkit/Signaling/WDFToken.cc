#include "voskkit/Signaling/WDFToken.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <system_error>

#include "app/Logging/EUKLog.h"

namespace {
constexpr std::chrono::seconds kWDFTokenLifetime(120);
}  // namespace

bool WDFToken::isExpired() const { return platform::dispatch::clock().now() - receivedAt > kWDFTokenLifetime; }

std::optional<WDFToken> WDFTokenWithHeader(const std::string& header, WDFTokenParseError* error) {
  const size_t separator = header.find(';');
  if (separator == std::string::npos || header.find(';', separator + 1) != std::string::npos) {
    EUK_LOG_ERROR("Received invalid header (%d bytes).", static_cast<int>(header.size()));
    if (error) *error = WDFTokenParseError::kInvalidHeader;
    return std::nullopt;
  }
  const char* begin = header.data();
  const char* end = header.data() + separator;
  double value = 0;
  auto [next, ec] = std::from_chars(begin, end, value);
  // The range check keeps the cast to 64 bits defined.
  if (begin == end || ec != std::errc() || next != end || !std::isfinite(value) || std::fabs(value) >= 9.2e18) {
    EUK_LOG_ERROR("Received invalid timestamp for token (%d bytes).", static_cast<int>(header.size()));
    if (error) *error = WDFTokenParseError::kInvalidTimestamp;
    return std::nullopt;
  }
  WDFToken token;
  token.token = header;
  token.timestamp = static_cast<int64_t>(value);
  token.cookie = header.substr(separator + 1);
  token.receivedAt = platform::dispatch::clock().now();
  return token;
}
