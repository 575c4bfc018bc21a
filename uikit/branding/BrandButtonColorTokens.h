#pragma once

#include "platform/ui/Color.h"

// The third-generation button colour tokens: one per button style, property
// (background, foreground, border) and control state. Each call returns a new
// dynamic colour resolved by the six appearance variants (the dark elevated
// values equal the dark base ones throughout this set).

// Tokens that have exactly the values of a system colour token.
#define BRAND_BUTTON_SYSTEM_COLOR_LIST(X) \
  X(FilledButtonBackgroundNormal, 0B57D0_0842A0_A8C7FA_D3E3FD) \
  X(FilledButtonForegroundNormal, FFFFFF_FFFFFF_062E6F_062E6F) \
  X(FilledButtonForegroundHighlighted, FFFFFF_FFFFFF_062E6F_062E6F) \
  X(OutlinedButtonForegroundNormal, 0B57D0_0842A0_A8C7FA_D3E3FD) \
  X(OutlinedButtonForegroundHighlighted, 0B57D0_0842A0_A8C7FA_D3E3FD) \
  X(OutlinedButtonBorderNormal, 747775_5C5F5E_8E918F_A9ACAA) \
  X(OutlinedButtonBorderHighlighted, 0B57D0_0842A0_A8C7FA_D3E3FD) \
  X(TextButtonForegroundNormal, 0B57D0_0842A0_A8C7FA_D3E3FD) \
  X(TextButtonForegroundHighlighted, 0B57D0_0842A0_A8C7FA_D3E3FD) \
  X(TonalButtonBackgroundNormal, C2E7FF_047DB7_004A77_047DB7) \
  X(TonalButtonForegroundNormal, 001D35_FFFFFF_C2E7FF_FFFFFF) \
  X(TonalButtonForegroundHighlighted, 001D35_FFFFFF_C2E7FF_FFFFFF) \
  X(ElevatedButtonBackgroundNormal, F7F9FD_F3F6FC_28282A_2D2E31) \
  X(ElevatedButtonForegroundNormal, 0B57D0_0842A0_A8C7FA_D3E3FD) \
  X(ElevatedButtonForegroundHighlighted, 001D35_FFFFFF_C2E7FF_FFFFFF) \
  X(IconStandardButtonForegroundNormal, 444746_444746_C4C7C5_C4C7C5) \
  X(IconStandardTintedButtonForegroundNormal, 0B57D0_0842A0_A8C7FA_D3E3FD) \
  X(IconFilledButtonBackgroundNormal, 0B57D0_0842A0_A8C7FA_D3E3FD) \
  X(IconFilledButtonForegroundNormal, FFFFFF_FFFFFF_062E6F_062E6F) \
  X(IconFilledButtonForegroundHighlighted, FFFFFF_FFFFFF_062E6F_062E6F) \
  X(IconTonalButtonBackgroundNormal, C2E7FF_047DB7_004A77_047DB7) \
  X(IconTonalButtonForegroundNormal, 001D35_FFFFFF_C2E7FF_FFFFFF) \
  X(IconTonalButtonForegroundHighlighted, 001D35_FFFFFF_C2E7FF_FFFFFF) \
  X(IconOutlinedButtonForegroundNormal, 444746_444746_C4C7C5_C4C7C5) \
  X(IconOutlinedButtonForegroundHighlighted, 444746_444746_C4C7C5_C4C7C5) \
  X(IconOutlinedButtonBorderNormal, 747775_5C5F5E_8E918F_A9ACAA) \
  X(IconOutlinedButtonBorderHighlighted, 747775_5C5F5E_8E918F_A9ACAA) \
  X(BrandedFABBackgroundNormal, EEF3FA_EDF2FA_323437_34363A) \
  X(BrandedFABForegroundNormal, 1F1F1F_000000_E3E3E3_FFFFFF) \
  X(BrandedFABForegroundHighlighted, 1F1F1F_000000_E3E3E3_FFFFFF) \
  X(SurfaceFABBackgroundNormal, EEF3FA_EDF2FA_323437_34363A) \
  X(SurfaceFABForegroundNormal, 0B57D0_0842A0_A8C7FA_D3E3FD) \
  X(SurfaceFABForegroundHighlighted, 0B57D0_0842A0_A8C7FA_D3E3FD) \
  X(PrimaryFABBackgroundNormal, D3E3FD_1B6EF3_0842A0_1B6EF3) \
  X(PrimaryFABForegroundNormal, 041E49_FFFFFF_D3E3FD_FFFFFF) \
  X(PrimaryFABForegroundHighlighted, 041E49_FFFFFF_D3E3FD_FFFFFF) \
  X(SecondaryFABBackgroundNormal, C2E7FF_047DB7_004A77_047DB7) \
  X(SecondaryFABForegroundNormal, 001D35_FFFFFF_C2E7FF_FFFFFF) \
  X(SecondaryFABForegroundHighlighted, 001D35_FFFFFF_C2E7FF_FFFFFF) \
  X(TertiaryFABBackgroundNormal, C4EED0_198639_0F5223_198639) \
  X(TertiaryFABForegroundNormal, 072711_FFFFFF_C4EED0_FFFFFF) \
  X(TertiaryFABForegroundHighlighted, 072711_FFFFFF_C4EED0_FFFFFF)

// Tokens with their own values: light, light high contrast, dark, dark high
// contrast, and one alpha (0 for the transparent backgrounds).
#define BRAND_BUTTON_OWN_COLOR_LIST(X) \
  X(FilledButtonBackgroundHighlighted, 0x286BD6, 0x2659AB, 0x95B5E9, 0xBACDEC, 1.0f) \
  X(FilledButtonBackgroundDisabled, 0xE2E1E1, 0xE0E0E0, 0x363636, 0x3A3A3A, 1.0f) \
  X(FilledButtonForegroundDisabled, 0x989797, 0x8B8B8B, 0x787878, 0x858585, 1.0f) \
  X(OutlinedButtonBackgroundNormal, 0x000000, 0x000000, 0x000000, 0x000000, 0.0f) \
  X(OutlinedButtonBackgroundHighlighted, 0xE0E8F6, 0xE1E8F4, 0x2F3339, 0x343639, 1.0f) \
  X(OutlinedButtonBackgroundDisabled, 0x000000, 0x000000, 0x000000, 0x000000, 0.0f) \
  X(OutlinedButtonForegroundDisabled, 0xA8A8A7, 0x9E9E9E, 0x696969, 0x747474, 1.0f) \
  X(OutlinedButtonBorderDisabled, 0xE2E1E1, 0xE0E0E0, 0x363636, 0x3A3A3A, 1.0f) \
  X(TextButtonBackgroundNormal, 0x000000, 0x000000, 0x000000, 0x000000, 0.0f) \
  X(TextButtonBackgroundHighlighted, 0xE0E8F6, 0xE1E8F4, 0x2F3339, 0x343639, 1.0f) \
  X(TextButtonBackgroundDisabled, 0x000000, 0x000000, 0x000000, 0x000000, 0.0f) \
  X(TextButtonForegroundDisabled, 0xA8A8A7, 0x9E9E9E, 0x696969, 0x747474, 1.0f) \
  X(TonalButtonBackgroundHighlighted, 0xABCFE7, 0x228DC0, 0x175D87, 0x228DC0, 1.0f) \
  X(TonalButtonBackgroundDisabled, 0xE2E1E1, 0xE0E0E0, 0x363636, 0x3A3A3A, 1.0f) \
  X(TonalButtonForegroundDisabled, 0x989797, 0x8B8B8B, 0x787878, 0x858585, 1.0f) \
  X(ElevatedButtonBackgroundHighlighted, 0xD7E3F7, 0xD7E0EF, 0x353A43, 0x3C3F43, 1.0f) \
  X(ElevatedButtonBackgroundDisabled, 0xE2E1E1, 0xE0E0E0, 0x363636, 0x3A3A3A, 1.0f) \
  X(ElevatedButtonForegroundDisabled, 0x989797, 0x8B8B8B, 0x787878, 0x858585, 1.0f) \
  X(IconStandardButtonBackgroundNormal, 0x000000, 0x000000, 0x000000, 0x000000, 0.0f) \
  X(IconStandardButtonBackgroundHighlighted, 0x000000, 0x000000, 0x000000, 0x000000, 0.0f) \
  X(IconStandardButtonBackgroundDisabled, 0x000000, 0x000000, 0x000000, 0x000000, 0.0f) \
  X(IconStandardButtonForegroundHighlighted, 0xDADADA, 0xDADADA, 0x404040, 0x404040, 1.0f) \
  X(IconStandardButtonForegroundDisabled, 0xAAAAAA, 0x9E9E9E, 0x696969, 0x747474, 1.0f) \
  X(IconStandardTintedButtonBackgroundNormal, 0x000000, 0x000000, 0x000000, 0x000000, 0.0f) \
  X(IconStandardTintedButtonBackgroundHighlighted, 0x000000, 0x000000, 0x000000, 0x000000, 0.0f) \
  X(IconStandardTintedButtonBackgroundDisabled, 0x000000, 0x000000, 0x000000, 0x000000, 0.0f) \
  X(IconStandardTintedButtonForegroundHighlighted, 0xCEDDF6, 0xCED9EC, 0x3A404A, 0x43464B, 1.0f) \
  X(IconStandardTintedButtonForegroundDisabled, 0xAAAAAA, 0x9E9E9E, 0x696969, 0x747474, 1.0f) \
  X(IconFilledButtonBackgroundHighlighted, 0x286BD6, 0x2659AB, 0x95B5E9, 0xBACDEC, 1.0f) \
  X(IconFilledButtonBackgroundDisabled, 0xE4E4E4, 0xE0E0E0, 0x363636, 0x3A3A3A, 1.0f) \
  X(IconFilledButtonForegroundDisabled, 0xAAAAAA, 0x9E9E9E, 0x696969, 0x747474, 1.0f) \
  X(IconTonalButtonBackgroundHighlighted, 0xABCFE7, 0x228DC0, 0x175D87, 0x228DC0, 1.0f) \
  X(IconTonalButtonBackgroundDisabled, 0xE4E4E4, 0xE0E0E0, 0x363636, 0x3A3A3A, 1.0f) \
  X(IconTonalButtonForegroundDisabled, 0xAAAAAA, 0x9E9E9E, 0x696969, 0x747474, 1.0f) \
  X(IconOutlinedButtonBackgroundNormal, 0x000000, 0x000000, 0x000000, 0x000000, 0.0f) \
  X(IconOutlinedButtonBackgroundHighlighted, 0xE9E9E9, 0xE9E9E9, 0x323333, 0x323333, 1.0f) \
  X(IconOutlinedButtonBackgroundDisabled, 0x000000, 0x000000, 0x000000, 0x000000, 0.0f) \
  X(IconOutlinedButtonForegroundDisabled, 0xAAAAAA, 0x9E9E9E, 0x696969, 0x747474, 1.0f) \
  X(IconOutlinedButtonBorderDisabled, 0xE4E4E4, 0xE0E0E0, 0x363636, 0x3A3A3A, 1.0f) \
  X(BrandedFABBackgroundHighlighted, 0xD3E0F5, 0xD2DDEF, 0x40464F, 0x474B51, 1.0f) \
  X(SurfaceFABBackgroundHighlighted, 0xD3E0F5, 0xD2DDEF, 0x40464F, 0x474B51, 1.0f) \
  X(PrimaryFABBackgroundHighlighted, 0xBACBE7, 0x377FF4, 0x2156AB, 0x377FF4, 1.0f) \
  X(SecondaryFABBackgroundHighlighted, 0xABCFE7, 0x228DC0, 0x175D87, 0x228DC0, 1.0f) \
  X(TertiaryFABBackgroundHighlighted, 0xADD6B9, 0x359551, 0x256538, 0x359551, 1.0f)

#define BRAND_DECLARE_BUTTON_SYSTEM_COLOR(name, suffix) platform::ui::Color Brand##name##Color();
#define BRAND_DECLARE_BUTTON_OWN_COLOR(name, l, lh, d, dh, alpha) platform::ui::Color Brand##name##Color();
BRAND_BUTTON_SYSTEM_COLOR_LIST(BRAND_DECLARE_BUTTON_SYSTEM_COLOR)
BRAND_BUTTON_OWN_COLOR_LIST(BRAND_DECLARE_BUTTON_OWN_COLOR)
#undef BRAND_DECLARE_BUTTON_SYSTEM_COLOR
#undef BRAND_DECLARE_BUTTON_OWN_COLOR
