#include "orvandakit/Services/IPCManager/TUOSharedIPCMessage.h"

namespace {

void putU64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Reads a length at |offset| and checks that many bytes follow it.
bool readRange(std::span<const uint8_t> bytes, size_t* offset, std::span<const uint8_t>* range) {
  if (bytes.size() - *offset < 8) return false;
  uint64_t length = 0;
  for (int i = 7; i >= 0; --i) length = (length << 8) | bytes[*offset + static_cast<size_t>(i)];
  *offset += 8;
  if (length > bytes.size() - *offset) return false;
  *range = bytes.subspan(*offset, static_cast<size_t>(length));
  *offset += static_cast<size_t>(length);
  return true;
}

}  // namespace

std::vector<uint8_t> TUOSharedIPCMessage::encoded() const {
  std::vector<uint8_t> out;
  out.reserve(16 + name.size() + payload.size());
  putU64(out, name.size());
  out.insert(out.end(), name.begin(), name.end());
  putU64(out, payload.size());
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

std::optional<TUOSharedIPCMessage> TUOSharedIPCMessage::decode(std::span<const uint8_t> bytes) {
  size_t offset = 0;
  std::span<const uint8_t> name;
  std::span<const uint8_t> payload;
  if (!readRange(bytes, &offset, &name) || !readRange(bytes, &offset, &payload)) return std::nullopt;
  return TUOSharedIPCMessage{std::string(name.begin(), name.end()), std::vector<uint8_t>(payload.begin(), payload.end())};
}
