#include "uikit/branding/HexColor.h"

#include <cstdint>

#include "uikit/branding/DUIUtils.h"

using platform::ui::Color;

std::optional<Color> colorWithHexString(std::optional<std::string_view> hex) { return colorWithHexString(hex, 1.0); }

std::optional<Color> colorWithHexString(std::optional<std::string_view> hex, double alpha) {
  if (!DUIUtils::isValidColorWithHexString(hex)) return std::nullopt;
  uint32_t value = 0;
  for (char c : hex->substr(1)) value = value * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
  // Channels in single precision, as the dynamic UI's server colours are.
  auto channel = [value](int shift) { return static_cast<double>(static_cast<float>((value >> shift) & 0xFF) / 255.0f); };
  return Color(channel(16), channel(8), channel(0), alpha);
}
