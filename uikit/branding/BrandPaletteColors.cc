#include "uikit/branding/BrandPaletteColors.h"

using platform::ui::Color;

#define BRAND_DEFINE_PALETTE_COLOR(hex) \
  Color BrandPaletteColor##hex() { return Color::fromHex(0x##hex); }
BRAND_PALETTE_COLOR_LIST(BRAND_DEFINE_PALETTE_COLOR)
#undef BRAND_DEFINE_PALETTE_COLOR
