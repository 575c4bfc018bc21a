#pragma once

// Test helpers: wire bytes as hex, and the encode/decode pin of a message.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace orvanda::wiretest {

inline std::string FromHex(std::string_view hex) {
  auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
  return out;
}

inline std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

// |message| encodes to exactly |hex|, and those bytes decode to an equal
// message that encodes the same again.
template <typename Message>
void ExpectWireForm(const Message &message, std::string_view hex) {
  EXPECT_EQ(ToHex(message.SerializeAsString()), hex);
  Message parsed;
  ASSERT_TRUE(parsed.ParseFromString(FromHex(hex)));
  EXPECT_EQ(parsed.SerializeAsString(), message.SerializeAsString());
}

}  // namespace orvanda::wiretest
