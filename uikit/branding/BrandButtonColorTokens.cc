#include "uikit/branding/BrandButtonColorTokens.h"

#include "uikit/branding/BrandDynamicColors.h"

using platform::ui::Color;

#define BRAND_DEFINE_BUTTON_SYSTEM_COLOR(name, suffix) \
  Color Brand##name##Color() { return BrandDynamicColor_##suffix(); }
BRAND_BUTTON_SYSTEM_COLOR_LIST(BRAND_DEFINE_BUTTON_SYSTEM_COLOR)
#undef BRAND_DEFINE_BUTTON_SYSTEM_COLOR

// Own rows: the elevated entries repeat the dark ones.
#define BRAND_DEFINE_BUTTON_OWN_COLOR(name, l, lh, d, dh, alpha)                 \
  namespace {                                                                    \
  const BrandTokenValues k##name{{l, lh, d, dh, d, dh}, alpha};                   \
  }                                                                              \
  Color Brand##name##Color() { return BrandDynamicColorFromValues(k##name); }
BRAND_BUTTON_OWN_COLOR_LIST(BRAND_DEFINE_BUTTON_OWN_COLOR)
#undef BRAND_DEFINE_BUTTON_OWN_COLOR
