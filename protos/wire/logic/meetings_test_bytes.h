#pragma once

// Test helper: wire bytes written as spaced hex ("0a 02 73 31"), and back.

#include <string>
#include <string_view>

namespace meetings::testing {

inline std::string bytes(std::string_view hex) {
  auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  std::string out;
  int high = -1;
  for (char c : hex) {
    if (c == ' ') continue;
    if (high < 0) {
      high = nibble(c);
    } else {
      out.push_back(static_cast<char>(high * 16 + nibble(c)));
      high = -1;
    }
  }
  return out;
}

inline std::string hex(std::string_view data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : data) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

// Serialises deterministically, as the golden bytes expect.
template <typename Message>
std::string encode(const Message& message) {
  std::string out;
  message.SerializeToString(&out);
  return out;
}

}  // namespace meetings::testing
