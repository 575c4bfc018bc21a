#pragma once

// Gzip (RFC 1952) of peer-to-peer signalling envelopes that are cut into
// fragments. Compression writes the fixed header the peers expect; inflation
// never trusts the stream's own length field for its output size.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace p2p {

// Header 1f 8b 08 00 00000000 02 ff, raw deflate at zlib's default level
// (15-bit window, memory level 8), then CRC-32 and input length, both
// little-endian. nullopt only when zlib itself fails.
std::optional<std::string> GzipCompress(std::string_view input);

struct GunzipResult {
  enum class Outcome {
    kOk,
    // Not a gzip stream, a bad CRC or length, truncated, or bytes after it.
    kCorrupt,
    // The output would pass |maxOutputBytes|.
    kTooLarge,
  };
  Outcome outcome = Outcome::kCorrupt;
  std::string output;
  // zlib's last return code, for the log line.
  int zlibCode = 0;
  // Bytes produced before the stream ended or failed.
  size_t producedBytes = 0;
};

// Inflates one gzip stream, producing at most |maxOutputBytes|.
GunzipResult Gunzip(std::string_view stream, size_t maxOutputBytes);

}  // namespace p2p
