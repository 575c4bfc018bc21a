#include "uikit/branding/BrandPalettes.h"

#include <array>
#include <cstdint>

using platform::ui::Color;

namespace {

constexpr uint32_t kNoAccent = 0xFFFFFFFF;

struct PaletteRow {
  std::array<uint32_t, 10> tints;
  std::array<uint32_t, 4> accents;
};

// hue, then 50...900, then A100, A200, A400, A700 (kNoAccent where the hue has none).
#define BRAND_PALETTE_ROWS(X) \
  X(blue, 0xE8F0FE, 0xD2E3FC, 0xAECBFA, 0x8AB4F8, 0x669DF6, 0x4285F4, 0x1A73E8, 0x1967D2, 0x185ABC, 0x174EA6, 0x82B1FF, 0x448AFF, 0x2979FF, 0x2962FF) \
  X(red, 0xFCE8E6, 0xFAD2CF, 0xF6AEA9, 0xF28B82, 0xEE675C, 0xEA4335, 0xD93025, 0xC5221F, 0xB31412, 0xA50E0E, 0xFF8A80, 0xFF5252, 0xFF1744, 0xD50000) \
  X(green, 0xE6F4EA, 0xCEEAD6, 0xA8DAB5, 0x81C995, 0x5BB974, 0x34A853, 0x1E8E3E, 0x188038, 0x137333, 0x0D652D, 0xB9F6CA, 0x69F0AE, 0x00E676, 0x00C853) \
  X(yellow, 0xFEF7E0, 0xFEEFC3, 0xFDE293, 0xFDD663, 0xFCC934, 0xFBBC04, 0xF9AB00, 0xF29900, 0xEA8600, 0xE37400, 0xFFDE80, 0xFFCD40, 0xFFBC00, 0xFF9E00) \
  X(grey, 0xF8F9FA, 0xF1F3F4, 0xE8EAED, 0xDADCE0, 0xBDC1C6, 0x9AA0A6, 0x80868B, 0x5F6368, 0x3C4043, 0x202124, kNoAccent, kNoAccent, kNoAccent, kNoAccent) \
  X(orange, 0xFEEFE3, 0xFEDFC8, 0xFDC69C, 0xFCAD70, 0xFA903E, 0xFA7B17, 0xE8710A, 0xD56E0C, 0xC26401, 0xB06000, 0xFFD180, 0xFFAB40, 0xFF9100, 0xFF6D00) \
  X(pink, 0xFDE7F3, 0xFDCFE8, 0xFBA9D6, 0xFF8BCB, 0xFF63B8, 0xF439A0, 0xE52592, 0xD01884, 0xB80672, 0x9C166B, 0xFF80AB, 0xFF4081, 0xF50057, 0xC51162) \
  X(purple, 0xF3E8FD, 0xE9D2FD, 0xD7AEFB, 0xC58AF9, 0xAF5CF7, 0xA142F4, 0x9334E6, 0x8430CE, 0x7627BB, 0x681DA8, 0xEA80FC, 0xE040FB, 0xD500F9, 0xAA00FF) \
  X(cyan, 0xE4F7FB, 0xCBF0F8, 0xA1E4F2, 0x78D9EC, 0x4ECDE6, 0x24C1E0, 0x12B5CB, 0x129EAF, 0x098591, 0x007B83, 0x84FFFF, 0x18FFFF, 0x00E5FF, 0x00B8D4)

#define BRAND_PALETTE_ROW(hue, t50, t100, t200, t300, t400, t500, t600, t700, t800, t900, a100, a200, a400, a700) \
  constexpr PaletteRow k_##hue{{t50, t100, t200, t300, t400, t500, t600, t700, t800, t900}, {a100, a200, a400, a700}};
BRAND_PALETTE_ROWS(BRAND_PALETTE_ROW)
#undef BRAND_PALETTE_ROW

constexpr const char* kTintKeys[] = {"50", "100", "200", "300", "400", "500", "600", "700", "800", "900"};
constexpr const char* kAccentKeys[] = {"A100", "A200", "A400", "A700"};

VQDCVQPalette* build(const PaletteRow& row) {
  std::map<std::string, Color> tints;
  for (size_t i = 0; i < row.tints.size(); ++i) tints.emplace(kTintKeys[i], Color::fromHex(row.tints[i]));
  std::optional<std::map<std::string, Color>> accents;
  if (row.accents[0] != kNoAccent) {
    accents.emplace();
    for (size_t i = 0; i < row.accents.size(); ++i) accents->emplace(kAccentKeys[i], Color::fromHex(row.accents[i]));
  }
  // Shared for the life of the process, never released.
  return new VQDCVQPalette(std::move(tints), std::move(accents));
}

}  // namespace

VQDCVQPalette::VQDCVQPalette(std::map<std::string, Color> tints, std::optional<std::map<std::string, Color>> accents)
    : tints_(std::move(tints)), accents_(std::move(accents)) {}

std::optional<Color> VQDCVQPalette::tint(const std::string& key) const {
  auto it = tints_.find(key);
  if (it == tints_.end()) return std::nullopt;
  return it->second;
}

std::optional<Color> VQDCVQPalette::accent(const std::string& key) const {
  if (!accents_) return std::nullopt;
  auto it = accents_->find(key);
  if (it == accents_->end()) return std::nullopt;
  return it->second;
}

// A function-local static is initialised once, and concurrent first callers
// wait for that one build.
#define BRAND_PALETTE_ACCESSOR(Hue, hue)                    \
  const VQDCVQPalette& VQDCVQPalette::zintra##Hue##Palette() { \
    static const VQDCVQPalette* const shared = build(k_##hue); \
    return *shared;                                            \
  }
BRAND_PALETTE_ACCESSOR(Red, red)
BRAND_PALETTE_ACCESSOR(Green, green)
BRAND_PALETTE_ACCESSOR(Blue, blue)
BRAND_PALETTE_ACCESSOR(Yellow, yellow)
BRAND_PALETTE_ACCESSOR(Grey, grey)
BRAND_PALETTE_ACCESSOR(Orange, orange)
BRAND_PALETTE_ACCESSOR(Pink, pink)
BRAND_PALETTE_ACCESSOR(Purple, purple)
BRAND_PALETTE_ACCESSOR(Cyan, cyan)
#undef BRAND_PALETTE_ACCESSOR
