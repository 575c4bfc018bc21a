#pragma once

#include "platform/ui/Color.h"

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

// The tokens of the dialogs: light, light at high contrast, dark and dark at
// high contrast (the elevated values equal the dark ones).
platform::ui::Color BrandDynamicColor_EEF3FA_EDF2FA_323437_34363A();  // surface
platform::ui::Color BrandDynamicColor_1F1F1F_000000_E3E3E3_FFFFFF();  // on-surface
platform::ui::Color BrandDynamicColor_444746_444746_C4C7C5_C4C7C5();  // on-surface-variant
platform::ui::Color BrandDynamicColor_0B57D0_0842A0_A8C7FA_D3E3FD();  // primary
platform::ui::Color BrandDynamicColor_FFFFFF_FFFFFF_062E6F_062E6F();  // on-primary
