#pragma once

#include <cstdint>

#include "platform/ui/Color.h"
#include "platform/ui/TraitCollection.h"

// The six appearance variants a brand colour token tells apart: interface
// style 2 is dark (anything else light); in dark only, level 1 is elevated
// (anything else base); contrast 1 is high (anything else normal).
enum class BrandAppearanceVariant : int {
  Light = 0,
  LightHighContrast = 1,
  Dark = 2,
  DarkHighContrast = 3,
  DarkElevated = 4,
  DarkElevatedHighContrast = 5,
};
BrandAppearanceVariant BrandAppearanceVariantFor(const platform::ui::TraitCollection& traits);

// The six values of a brand colour token: one for every style other than
// dark, one for the dark style at the base level and one for the dark style
// at the elevated level, each with its high-contrast form.
struct BrandColorVariants {
  platform::ui::Color light;
  platform::ui::Color lightHighContrast;
  platform::ui::Color dark;
  platform::ui::Color darkHighContrast;
  platform::ui::Color darkElevated;
  platform::ui::Color darkElevatedHighContrast;
};

// A dynamic colour that picks one of |variants| by interface style, level
// and contrast each time it is resolved.
platform::ui::Color BrandDynamicColor(const BrandColorVariants& variants);

// One token as data: #RRGGBB per variant (in BrandAppearanceVariant order) and
// one alpha for all six.
struct BrandTokenValues {
  uint32_t rgb[6];
  float alpha;

  platform::ui::Color entry(BrandAppearanceVariant variant) const;
};
// A new dynamic colour resolving to |values| (which must live for the whole
// process: the token tables are static).
platform::ui::Color BrandDynamicColorFromValues(const BrandTokenValues& values);

// The system colour tokens of the third generation: light, light high
// contrast, dark, dark high contrast, then dark elevated and dark elevated
// high contrast. Only background differs at the elevated level.
#define BRAND_SYSTEM_COLOR_TOKEN_LIST(X) \
  X(FFFFFF_FFFFFF_1F1F1F_1F1F1F_28282A_2D2E31, 0xFFFFFF, 0xFFFFFF, 0x1F1F1F, 0x1F1F1F, 0x28282A, 0x2D2E31, 1.0f) \
  X(B3261E_8C1D18_F2B8B5_F9DEDC, 0xB3261E, 0x8C1D18, 0xF2B8B5, 0xF9DEDC, 0xF2B8B5, 0xF9DEDC, 1.0f) \
  X(F9DEDC_DC362E_8C1D18_DC362E, 0xF9DEDC, 0xDC362E, 0x8C1D18, 0xDC362E, 0x8C1D18, 0xDC362E, 1.0f) \
  X(F2F2F2_F2F2F2_303030_303030, 0xF2F2F2, 0xF2F2F2, 0x303030, 0x303030, 0x303030, 0x303030, 1.0f) \
  X(A8C7FA_A8C7FA_0B57D0_0B57D0, 0xA8C7FA, 0xA8C7FA, 0x0B57D0, 0x0B57D0, 0x0B57D0, 0x0B57D0, 1.0f) \
  X(303030_1F1F1F_E3E3E3_F2F2F2, 0x303030, 0x1F1F1F, 0xE3E3E3, 0xF2F2F2, 0xE3E3E3, 0xF2F2F2, 1.0f) \
  X(1F1F1F_000000_E3E3E3_FFFFFF_B, 0x1F1F1F, 0x000000, 0xE3E3E3, 0xFFFFFF, 0xE3E3E3, 0xFFFFFF, 1.0f) \
  X(FFFFFF_FFFFFF_601410_601410, 0xFFFFFF, 0xFFFFFF, 0x601410, 0x601410, 0x601410, 0x601410, 1.0f) \
  X(410E0B_FFFFFF_F9DEDC_FFFFFF, 0x410E0B, 0xFFFFFF, 0xF9DEDC, 0xFFFFFF, 0xF9DEDC, 0xFFFFFF, 1.0f) \
  X(FFFFFF_FFFFFF_062E6F_062E6F, 0xFFFFFF, 0xFFFFFF, 0x062E6F, 0x062E6F, 0x062E6F, 0x062E6F, 1.0f) \
  X(041E49_FFFFFF_D3E3FD_FFFFFF, 0x041E49, 0xFFFFFF, 0xD3E3FD, 0xFFFFFF, 0xD3E3FD, 0xFFFFFF, 1.0f) \
  X(FFFFFF_FFFFFF_003355_003355, 0xFFFFFF, 0xFFFFFF, 0x003355, 0x003355, 0x003355, 0x003355, 1.0f) \
  X(001D35_FFFFFF_C2E7FF_FFFFFF, 0x001D35, 0xFFFFFF, 0xC2E7FF, 0xFFFFFF, 0xC2E7FF, 0xFFFFFF, 1.0f) \
  X(1F1F1F_000000_E3E3E3_FFFFFF, 0x1F1F1F, 0x000000, 0xE3E3E3, 0xFFFFFF, 0xE3E3E3, 0xFFFFFF, 1.0f) \
  X(444746_444746_C4C7C5_C4C7C5, 0x444746, 0x444746, 0xC4C7C5, 0xC4C7C5, 0xC4C7C5, 0xC4C7C5, 1.0f) \
  X(FFFFFF_FFFFFF_0A3818_0A3818, 0xFFFFFF, 0xFFFFFF, 0x0A3818, 0x0A3818, 0x0A3818, 0x0A3818, 1.0f) \
  X(072711_FFFFFF_C4EED0_FFFFFF, 0x072711, 0xFFFFFF, 0xC4EED0, 0xFFFFFF, 0xC4EED0, 0xFFFFFF, 1.0f) \
  X(747775_5C5F5E_8E918F_A9ACAA, 0x747775, 0x5C5F5E, 0x8E918F, 0xA9ACAA, 0x8E918F, 0xA9ACAA, 1.0f) \
  X(C4C7C5_C4C7C5_444746_444746, 0xC4C7C5, 0xC4C7C5, 0x444746, 0x444746, 0x444746, 0x444746, 1.0f) \
  X(0B57D0_0842A0_A8C7FA_D3E3FD, 0x0B57D0, 0x0842A0, 0xA8C7FA, 0xD3E3FD, 0xA8C7FA, 0xD3E3FD, 1.0f) \
  X(D3E3FD_1B6EF3_0842A0_1B6EF3, 0xD3E3FD, 0x1B6EF3, 0x0842A0, 0x1B6EF3, 0x0842A0, 0x1B6EF3, 1.0f) \
  X(000000_000000_000000_000000_Alpha32, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0.32f) \
  X(00639B_004A77_7FCFFF_C2E7FF, 0x00639B, 0x004A77, 0x7FCFFF, 0xC2E7FF, 0x7FCFFF, 0xC2E7FF, 1.0f) \
  X(C2E7FF_047DB7_004A77_047DB7, 0xC2E7FF, 0x047DB7, 0x004A77, 0x047DB7, 0x004A77, 0x047DB7, 1.0f) \
  X(000000_000000_000000_000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 1.0f) \
  X(FFFFFF_FFFFFF_1F1F1F_1F1F1F, 0xFFFFFF, 0xFFFFFF, 0x1F1F1F, 0x1F1F1F, 0x1F1F1F, 0x1F1F1F, 1.0f) \
  X(FFFFFF_FFFFFF_1F1F1F_1F1F1F_B, 0xFFFFFF, 0xFFFFFF, 0x1F1F1F, 0x1F1F1F, 0x1F1F1F, 0x1F1F1F, 1.0f) \
  X(F7F9FD_F3F6FC_28282A_2D2E31, 0xF7F9FD, 0xF3F6FC, 0x28282A, 0x2D2E31, 0x28282A, 0x2D2E31, 1.0f) \
  X(F3F6FC_EEF3FA_2D2E31_323437, 0xF3F6FC, 0xEEF3FA, 0x2D2E31, 0x323437, 0x2D2E31, 0x323437, 1.0f) \
  X(EEF3FA_EDF2FA_323437_34363A, 0xEEF3FA, 0xEDF2FA, 0x323437, 0x34363A, 0x323437, 0x34363A, 1.0f) \
  X(EDF2FA_EAF0F9_34363A_383A3E, 0xEDF2FA, 0xEAF0F9, 0x34363A, 0x383A3E, 0x34363A, 0x383A3E, 1.0f) \
  X(EAF0F9_E7EDF8_383A3E_3B3E43, 0xEAF0F9, 0xE7EDF8, 0x383A3E, 0x3B3E43, 0x383A3E, 0x3B3E43, 1.0f) \
  X(E1E3E1_E1E3E1_444746_444746, 0xE1E3E1, 0xE1E3E1, 0x444746, 0x444746, 0x444746, 0x444746, 1.0f) \
  X(146C2E_0F5223_6DD58C_6DD58C, 0x146C2E, 0x0F5223, 0x6DD58C, 0x6DD58C, 0x6DD58C, 0x6DD58C, 1.0f) \
  X(C4EED0_198639_0F5223_198639, 0xC4EED0, 0x198639, 0x0F5223, 0x198639, 0x0F5223, 0x198639, 1.0f)

// The second-generation dynamic tokens: style outside, contrast inside; the
// interface level plays no part (the elevated values repeat the base ones).
// The last four follow the style only.
#define BRAND_COLOR_TOKEN_LIST(X) \
  X(FFFFFF_FFFFFF_202124_050505, 0xFFFFFF, 0xFFFFFF, 0x202124, 0x050505, 0x202124, 0x050505, 1.0f) \
  X(FFFFFF_FFFFFF_202124_202124, 0xFFFFFF, 0xFFFFFF, 0x202124, 0x202124, 0x202124, 0x202124, 1.0f) \
  X(DADCE0_9AA0A6_5F6368_80868B, 0xDADCE0, 0x9AA0A6, 0x5F6368, 0x80868B, 0x5F6368, 0x80868B, 1.0f) \
  X(202124_050505_E8EAED_FFFFFF, 0x202124, 0x050505, 0xE8EAED, 0xFFFFFF, 0xE8EAED, 0xFFFFFF, 1.0f) \
  X(202124_050505_F8F9FA_FFFFFF, 0x202124, 0x050505, 0xF8F9FA, 0xFFFFFF, 0xF8F9FA, 0xFFFFFF, 1.0f) \
  X(3C4043_050505_E8EAED_FFFFFF, 0x3C4043, 0x050505, 0xE8EAED, 0xFFFFFF, 0xE8EAED, 0xFFFFFF, 1.0f) \
  X(5F6368_3C4043_9AA0A6_BDC1C6, 0x5F6368, 0x3C4043, 0x9AA0A6, 0xBDC1C6, 0x9AA0A6, 0xBDC1C6, 1.0f) \
  X(202124_202124_FFFFFF_FFFFFF, 0x202124, 0x202124, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1.0f) \
  X(1A73E8_185ABC_8AB4F8_AECBFA, 0x1A73E8, 0x185ABC, 0x8AB4F8, 0xAECBFA, 0x8AB4F8, 0xAECBFA, 1.0f) \
  X(174EA6_174EA6_AECBFA_D2E3FC, 0x174EA6, 0x174EA6, 0xAECBFA, 0xD2E3FC, 0xAECBFA, 0xD2E3FC, 1.0f) \
  X(1967D2_1967D2_D2E3FC_FFFFFF, 0x1967D2, 0x1967D2, 0xD2E3FC, 0xFFFFFF, 0xD2E3FC, 0xFFFFFF, 1.0f) \
  X(174EA6_174EA6_FFFFFF_FFFFFF, 0x174EA6, 0x174EA6, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1.0f) \
  X(E8F0FE_D2E3FC_394557_44536C, 0xE8F0FE, 0xD2E3FC, 0x394557, 0x44536C, 0x394557, 0x44536C, 1.0f) \
  X(3C4043_3C4043_000000_050505, 0x3C4043, 0x3C4043, 0x000000, 0x050505, 0x000000, 0x050505, 1.0f) \
  X(202124_FFFFFF, 0x202124, 0x202124, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1.0f) \
  X(E8EAED_3C4043, 0xE8EAED, 0xE8EAED, 0x3C4043, 0x3C4043, 0x3C4043, 0x3C4043, 1.0f) \
  X(8AB4F8_1A73E8, 0x8AB4F8, 0x8AB4F8, 0x1A73E8, 0x1A73E8, 0x1A73E8, 0x1A73E8, 1.0f) \
  X(AECBFA_174EA6, 0xAECBFA, 0xAECBFA, 0x174EA6, 0x174EA6, 0x174EA6, 0x174EA6, 1.0f)

#define BRAND_DECLARE_DYNAMIC_COLOR(suffix, l, lh, d, dh, de, deh, alpha) \
  platform::ui::Color BrandDynamicColor_##suffix();
BRAND_SYSTEM_COLOR_TOKEN_LIST(BRAND_DECLARE_DYNAMIC_COLOR)
BRAND_COLOR_TOKEN_LIST(BRAND_DECLARE_DYNAMIC_COLOR)
#undef BRAND_DECLARE_DYNAMIC_COLOR

// The table rows behind the tokens, for code that reads entries directly.
#define BRAND_DECLARE_TOKEN_VALUES(suffix, l, lh, d, dh, de, deh, alpha) \
  extern const BrandTokenValues kBrandDynamicColor_##suffix;
BRAND_SYSTEM_COLOR_TOKEN_LIST(BRAND_DECLARE_TOKEN_VALUES)
BRAND_COLOR_TOKEN_LIST(BRAND_DECLARE_TOKEN_VALUES)
#undef BRAND_DECLARE_TOKEN_VALUES

// Per-variant entries other parts of the app call by name (static colours):
// those of the primary token and the dark elevated entry of on surface variant.
platform::ui::Color BrandColor_0B57D0();
platform::ui::Color BrandColor_0842A0();
platform::ui::Color BrandColor_A8C7FA();
platform::ui::Color BrandColor_D3E3FD();
platform::ui::Color BrandColor_A8C7FA_Elevated();
platform::ui::Color BrandColor_D3E3FD_Elevated();
platform::ui::Color BrandColor_C4C7C5();

// Number tokens of the filled-button brand style (elevations, corner radius).
double BrandNumber0();
double BrandNumber3();
double BrandNumber4();
