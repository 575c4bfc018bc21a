#include "uikit/branding/BrandButtonFontTokens.h"

#include "uikit/branding/BrandTypography.h"

#define BRAND_DEFINE_BUTTON_FONT_TOKEN(name, typography) \
  platform::ui::Font name() { return typography(); }
BRAND_BUTTON_FONT_TOKEN_LIST(BRAND_DEFINE_BUTTON_FONT_TOKEN)
#undef BRAND_DEFINE_BUTTON_FONT_TOKEN
