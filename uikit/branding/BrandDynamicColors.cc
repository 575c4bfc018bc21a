#include "uikit/branding/BrandDynamicColors.h"

using platform::ui::AccessibilityContrast;
using platform::ui::Color;
using platform::ui::TraitCollection;
using platform::ui::UserInterfaceLevel;
using platform::ui::UserInterfaceStyle;

BrandAppearanceVariant BrandAppearanceVariantFor(const TraitCollection& traits) {
  const bool high = traits.accessibilityContrast == AccessibilityContrast::High;
  if (traits.userInterfaceStyle != UserInterfaceStyle::Dark) {
    return high ? BrandAppearanceVariant::LightHighContrast : BrandAppearanceVariant::Light;
  }
  if (traits.userInterfaceLevel == UserInterfaceLevel::Elevated) {
    return high ? BrandAppearanceVariant::DarkElevatedHighContrast : BrandAppearanceVariant::DarkElevated;
  }
  return high ? BrandAppearanceVariant::DarkHighContrast : BrandAppearanceVariant::Dark;
}

Color BrandDynamicColor(const BrandColorVariants& variants) {
  return Color::dynamic([variants](const TraitCollection& traits) {
    switch (BrandAppearanceVariantFor(traits)) {
      case BrandAppearanceVariant::Light: return variants.light;
      case BrandAppearanceVariant::LightHighContrast: return variants.lightHighContrast;
      case BrandAppearanceVariant::Dark: return variants.dark;
      case BrandAppearanceVariant::DarkHighContrast: return variants.darkHighContrast;
      case BrandAppearanceVariant::DarkElevated: return variants.darkElevated;
      case BrandAppearanceVariant::DarkElevatedHighContrast: return variants.darkElevatedHighContrast;
    }
    return variants.light;
  });
}

Color BrandTokenValues::entry(BrandAppearanceVariant variant) const {
  return Color::fromHex(rgb[static_cast<int>(variant)], alpha);
}

Color BrandDynamicColorFromValues(const BrandTokenValues& values) {
  // Only a pointer to the static row is captured: no state is shared between
  // colours, and each resolution makes a new static colour.
  const BrandTokenValues* row = &values;
  return Color::dynamic([row](const TraitCollection& traits) { return row->entry(BrandAppearanceVariantFor(traits)); });
}

#define BRAND_DEFINE_DYNAMIC_COLOR(suffix, l, lh, d, dh, de, deh, alpha)            \
  const BrandTokenValues kBrandDynamicColor_##suffix{{l, lh, d, dh, de, deh}, alpha}; \
  Color BrandDynamicColor_##suffix() { return BrandDynamicColorFromValues(kBrandDynamicColor_##suffix); }
BRAND_SYSTEM_COLOR_TOKEN_LIST(BRAND_DEFINE_DYNAMIC_COLOR)
BRAND_COLOR_TOKEN_LIST(BRAND_DEFINE_DYNAMIC_COLOR)
#undef BRAND_DEFINE_DYNAMIC_COLOR

Color BrandColor_0B57D0() { return Color::fromHex(0x0B57D0); }
Color BrandColor_0842A0() { return Color::fromHex(0x0842A0); }
Color BrandColor_A8C7FA() { return Color::fromHex(0xA8C7FA); }
Color BrandColor_D3E3FD() { return Color::fromHex(0xD3E3FD); }
Color BrandColor_A8C7FA_Elevated() { return Color::fromHex(0xA8C7FA); }
Color BrandColor_D3E3FD_Elevated() { return Color::fromHex(0xD3E3FD); }
Color BrandColor_C4C7C5() { return Color::fromHex(0xC4C7C5); }

double BrandNumber0() { return 0; }
double BrandNumber3() { return 3; }
double BrandNumber4() { return 4; }
