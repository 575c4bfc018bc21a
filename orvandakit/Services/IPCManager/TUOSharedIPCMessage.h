#pragma once

// One message between the app and its broadcast extension:
// [u64 name length][name][u64 payload length][payload], little-endian.
// A reader refuses stated ranges that run past the end; trailing bytes are
// ignored.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct TUOSharedIPCMessage {
  std::string name;
  std::vector<uint8_t> payload;

  std::vector<uint8_t> encoded() const;
  static std::optional<TUOSharedIPCMessage> decode(std::span<const uint8_t> bytes);
};
