#include "tolvaneskit/Call/BOJClientData.h"

#include <string_view>

#include "app/Logging/EUKLog.h"
#include "platform/storage/Base64.h"
#include "platform/storage/PropertyValue.h"

namespace {

constexpr char kClientDataBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Skips characters outside the alphabet; fails on data after padding or a
// dangling single character.
std::optional<std::vector<uint8_t>> clientDataBase64Decode(std::string_view text) {
  std::vector<uint8_t> out;
  uint32_t buffer = 0;
  int bits = 0;
  size_t count = 0;
  bool padded = false;
  for (char ch : text) {
    if (ch == '=') {
      padded = true;
      continue;
    }
    const char* pos = nullptr;
    for (const char* a = kClientDataBase64Alphabet; *a; ++a) {
      if (*a == ch) {
        pos = a;
        break;
      }
    }
    if (!pos) continue;
    if (padded) return std::nullopt;
    buffer = (buffer << 6) | static_cast<uint32_t>(pos - kClientDataBase64Alphabet);
    bits += 6;
    ++count;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((buffer >> bits) & 0xFF));
    }
  }
  if (count % 4 == 1) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> BOJEncodeClientData(const std::vector<uint8_t>& data,
                                                        BOJClientDataEncoding encoding, const std::string& tag) {
  bool tagIsValid = !tag.empty() && tag.find(',') == std::string::npos;
  for (char c : tag) tagIsValid = tagIsValid && static_cast<unsigned char>(c) < 0x80;
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  if (!tagIsValid || data.empty() || (encoding != kBOJClientDataEncodingBase64 && !platform::storage::isValidUTF8(text))) {
    EUK_LOG_ERROR("Invalid input.");
    return std::nullopt;
  }
  std::string wire = tag + ",";
  wire += encoding == kBOJClientDataEncodingBase64 ? platform::storage::base64Encode(data) : std::string(text);
  return std::vector<uint8_t>(wire.begin(), wire.end());
}

std::optional<std::vector<uint8_t>> BOJDecodeClientData(const std::vector<uint8_t>& clientData,
                                                        BOJClientDataEncoding encoding, std::string* tag) {
  if (clientData.empty()) {
    EUK_LOG_ERROR("Invalid |clientData|.");
    return std::nullopt;
  }
  const std::string_view text(reinterpret_cast<const char*>(clientData.data()), clientData.size());
  const size_t comma = text.find(',');
  const bool twoParts = comma != std::string_view::npos && text.find(',', comma + 1) == std::string_view::npos;
  if (!platform::storage::isValidUTF8(text) || !twoParts || comma == 0 || comma + 1 == text.size()) {
    EUK_LOG_ERROR("Client data is invalid.");
    return std::nullopt;
  }
  const std::string_view payload = text.substr(comma + 1);
  std::optional<std::vector<uint8_t>> decoded;
  if (encoding == kBOJClientDataEncodingBase64) {
    decoded = clientDataBase64Decode(payload);
  } else {
    decoded = std::vector<uint8_t>(payload.begin(), payload.end());
  }
  if (!decoded) {
    EUK_LOG_ERROR("Client data payload was invalidly encoded.");
    return std::nullopt;
  }
  if (tag) *tag = std::string(text.substr(0, comma));
  return decoded;
}

std::optional<BOJClientData> BOJClientData::encode(const std::vector<uint8_t>& data, BOJClientDataEncoding encoding,
                                                   const std::string& tag) {
  auto wire = BOJEncodeClientData(data, encoding, tag);
  if (!wire) return std::nullopt;
  return BOJClientData(std::move(*wire), tag);
}

std::optional<BOJClientData> BOJClientData::decode(const std::vector<uint8_t>& clientData,
                                                   BOJClientDataEncoding encoding) {
  std::string tag;
  auto payload = BOJDecodeClientData(clientData, encoding, &tag);
  if (!payload) return std::nullopt;
  return BOJClientData(std::move(*payload), std::move(tag));
}
