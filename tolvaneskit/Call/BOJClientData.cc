#include "tolvaneskit/Call/BOJClientData.h"

#include <string_view>

#include "app/Logging/EUKLog.h"

namespace {

constexpr char kClientDataBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool clientDataIsUTF8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t extra;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point.
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

std::string clientDataBase64Encode(const std::vector<uint8_t>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kClientDataBase64Alphabet[(v >> 18) & 63];
    out += kClientDataBase64Alphabet[(v >> 12) & 63];
    out += kClientDataBase64Alphabet[(v >> 6) & 63];
    out += kClientDataBase64Alphabet[v & 63];
  }
  if (i + 1 == bytes.size()) {
    const uint32_t v = bytes[i] << 16;
    out += kClientDataBase64Alphabet[(v >> 18) & 63];
    out += kClientDataBase64Alphabet[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    const uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8);
    out += kClientDataBase64Alphabet[(v >> 18) & 63];
    out += kClientDataBase64Alphabet[(v >> 12) & 63];
    out += kClientDataBase64Alphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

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
  if (!tagIsValid || data.empty() || (encoding != kBOJClientDataEncodingBase64 && !clientDataIsUTF8(text))) {
    EUK_LOG_ERROR("Invalid input.");
    return std::nullopt;
  }
  std::string wire = tag + ",";
  wire += encoding == kBOJClientDataEncodingBase64 ? clientDataBase64Encode(data) : std::string(text);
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
  if (!clientDataIsUTF8(text) || !twoParts || comma == 0 || comma + 1 == text.size()) {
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
