#include "uikit/branding/BrandDynamicColors.h"

using platform::ui::Color;
using platform::ui::TraitCollection;
using platform::ui::UserInterfaceLevel;

Color BrandDynamicColor(const BrandColorVariants& variants) {
  return Color::dynamic([variants](const TraitCollection& traits) {
    const bool highContrast = traits.isHighContrast();
    if (!traits.isDark()) return highContrast ? variants.lightHighContrast : variants.light;
    if (traits.userInterfaceLevel == UserInterfaceLevel::Elevated) {
      return highContrast ? variants.darkElevatedHighContrast : variants.darkElevated;
    }
    return highContrast ? variants.darkHighContrast : variants.dark;
  });
}

namespace {

// A token whose elevated values repeat its base dark values.
Color token(uint32_t light, uint32_t lightHighContrast, uint32_t dark, uint32_t darkHighContrast) {
  return BrandDynamicColor({Color::fromHex(light), Color::fromHex(lightHighContrast), Color::fromHex(dark),
                            Color::fromHex(darkHighContrast), Color::fromHex(dark), Color::fromHex(darkHighContrast)});
}

}  // namespace

Color BrandDynamicColor_EEF3FA_EDF2FA_323437_34363A() { return token(0xEEF3FA, 0xEDF2FA, 0x323437, 0x34363A); }
Color BrandDynamicColor_1F1F1F_000000_E3E3E3_FFFFFF() { return token(0x1F1F1F, 0x000000, 0xE3E3E3, 0xFFFFFF); }
Color BrandDynamicColor_444746_444746_C4C7C5_C4C7C5() { return token(0x444746, 0x444746, 0xC4C7C5, 0xC4C7C5); }
Color BrandDynamicColor_0B57D0_0842A0_A8C7FA_D3E3FD() { return token(0x0B57D0, 0x0842A0, 0xA8C7FA, 0xD3E3FD); }
Color BrandDynamicColor_FFFFFF_FFFFFF_062E6F_062E6F() { return token(0xFFFFFF, 0xFFFFFF, 0x062E6F, 0x062E6F); }
