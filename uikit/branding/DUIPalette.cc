#include "uikit/branding/DUIPalette.h"

#include "uikit/branding/BrandDynamicColors.h"
#include "uikit/branding/HexColor.h"

using platform::ui::Color;
using platform::ui::TraitCollection;

Color DUIDynamicColor(const Color& dark, const Color& light) {
  return Color::dynamic([dark, light](const TraitCollection& t) { return t.isDark() ? dark : light; });
}

namespace {

// The strings are fixed and valid, so parsing cannot fail.
Color hex(const char* text) { return colorWithHexString(text).value_or(Color::clear()); }

}  // namespace

Color DUITextPrimaryColor() { return DUIDynamicColor(hex("#F2F2F2"), hex("#1F1F1F")); }
Color DUITextSecondaryColor() { return DUIDynamicColor(hex("#C4C7C5"), hex("#444746")); }
Color DUITextTertiaryColor() { return DUIDynamicColor(hex("#8E918F"), hex("#747775")); }

Color DUIPalette::colorWithNodeColor(int32_t nodeColor) { return colorForIOSVersion13AndAboveWithNodeColor(nodeColor); }

Color DUIPalette::colorForIOSVersion13AndAboveWithNodeColor(int32_t nodeColor) {
  switch (nodeColor) {
    case NodeColorBackground: return BrandDynamicColor_FFFFFF_FFFFFF_1F1F1F_1F1F1F_28282A_2D2E31();
    case NodeColorError: return BrandDynamicColor_B3261E_8C1D18_F2B8B5_F9DEDC();
    case NodeColorErrorContainer: return BrandDynamicColor_F9DEDC_DC362E_8C1D18_DC362E();
    case NodeColorInversePrimary: return BrandDynamicColor_A8C7FA_A8C7FA_0B57D0_0B57D0();
    case NodeColorInverseSurface: return BrandDynamicColor_303030_1F1F1F_E3E3E3_F2F2F2();
    case NodeColorInverseOnSurface:
    case NodeColorOnSurfaceInverse: return BrandDynamicColor_F2F2F2_F2F2F2_303030_303030();
    case NodeColorOnPrimary: return BrandDynamicColor_FFFFFF_FFFFFF_062E6F_062E6F();
    case NodeColorOnPrimaryContainer: return BrandDynamicColor_041E49_FFFFFF_D3E3FD_FFFFFF();
    case NodeColorOnSecondary: return BrandDynamicColor_FFFFFF_FFFFFF_003355_003355();
    case NodeColorOnSecondaryContainer: return BrandDynamicColor_001D35_FFFFFF_C2E7FF_FFFFFF();
    case NodeColorOnSurface: return BrandDynamicColor_1F1F1F_000000_E3E3E3_FFFFFF();
    case NodeColorOnSurfaceVariant: return BrandDynamicColor_444746_444746_C4C7C5_C4C7C5();
    case NodeColorOnTertiary: return BrandDynamicColor_FFFFFF_FFFFFF_0A3818_0A3818();
    case NodeColorOnTertiaryContainer: return BrandDynamicColor_072711_FFFFFF_C4EED0_FFFFFF();
    case NodeColorOnBackground: return BrandDynamicColor_1F1F1F_000000_E3E3E3_FFFFFF_B();
    case NodeColorOnError: return BrandDynamicColor_FFFFFF_FFFFFF_601410_601410();
    case NodeColorOnErrorContainer: return BrandDynamicColor_410E0B_FFFFFF_F9DEDC_FFFFFF();
    case NodeColorOutline: return BrandDynamicColor_747775_5C5F5E_8E918F_A9ACAA();
    case NodeColorPrimary: return BrandDynamicColor_0B57D0_0842A0_A8C7FA_D3E3FD();
    case NodeColorPrimaryContainer: return BrandDynamicColor_D3E3FD_1B6EF3_0842A0_1B6EF3();
    case NodeColorSecondary: return BrandDynamicColor_00639B_004A77_7FCFFF_C2E7FF();
    case NodeColorSecondaryContainer: return BrandDynamicColor_C2E7FF_047DB7_004A77_047DB7();
    case NodeColorSurface: return BrandDynamicColor_FFFFFF_FFFFFF_1F1F1F_1F1F1F();
    case NodeColorSurface0: return BrandDynamicColor_FFFFFF_FFFFFF_1F1F1F_1F1F1F_B();
    case NodeColorSurface1: return BrandDynamicColor_F7F9FD_F3F6FC_28282A_2D2E31();
    case NodeColorSurface2: return BrandDynamicColor_F3F6FC_EEF3FA_2D2E31_323437();
    case NodeColorSurface3: return BrandDynamicColor_EEF3FA_EDF2FA_323437_34363A();
    case NodeColorSurface4: return BrandDynamicColor_EDF2FA_EAF0F9_34363A_383A3E();
    case NodeColorSurface5: return BrandDynamicColor_EAF0F9_E7EDF8_383A3E_3B3E43();
    case NodeColorSurfaceVariant:
    case NodeColorTextSecondaryInverse: return BrandDynamicColor_E1E3E1_E1E3E1_444746_444746();
    case NodeColorTertiary: return BrandDynamicColor_146C2E_0F5223_6DD58C_6DD58C();
    case NodeColorTertiaryContainer: return BrandDynamicColor_C4EED0_198639_0F5223_198639();
    case NodeColorTextPrimary: return DUITextPrimaryColor();
    case NodeColorTextSecondary: return DUITextSecondaryColor();
    case NodeColorTextTertiary: return DUITextTertiaryColor();
    default:
      // Unspecified, shadow, the roles without a token and any value the
      // server may add later.
      return Color::clear();
  }
}
