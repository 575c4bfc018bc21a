#pragma once

#include "platform/ui/Font.h"

// The third-generation button font tokens: each asks its typography token for
// the font anew, so every call reflects the text size and Bold Text of the
// moment.
#define BRAND_BUTTON_FONT_TOKEN_LIST(X)                               \
  X(BrandFilledButtonFont, BrandFontMedium14SubheadlineB)             \
  X(BrandOutlinedButtonFont, BrandFontMedium14SubheadlineB)           \
  X(BrandTextButtonFont, BrandFontMedium14SubheadlineB)               \
  X(BrandTonalButtonFont, BrandFontMedium14SubheadlineB)              \
  X(BrandElevatedButtonFont, BrandFontMedium14SubheadlineB)           \
  X(BrandBrandedFABFont, BrandFontMedium14Subheadline)                \
  X(BrandSurfaceFABFont, BrandFontMedium14Subheadline)                \
  X(BrandPrimaryFABFont, BrandFontMedium14Subheadline)                \
  X(BrandSecondaryFABFont, BrandFontMedium14Subheadline)              \
  X(BrandTertiaryFABFont, BrandFontMedium14Subheadline)               \
  X(BrandBrandedFABIconFont, BrandFontRegular24Title2)                \
  X(BrandSurfaceFABIconFont, BrandFontRegular22Title2)                \
  X(BrandPrimaryFABIconFont, BrandFontRegular22Title2)                \
  X(BrandSecondaryFABIconFont, BrandFontRegular22Title2)              \
  X(BrandTertiaryFABIconFont, BrandFontRegular22Title2)               \
  X(BrandBrandedLargeFABIconFont, BrandFontRegular36LargeTitle)       \
  X(BrandSurfaceLargeFABIconFont, BrandFontRegular32LargeTitle)       \
  X(BrandPrimaryLargeFABIconFont, BrandFontRegular32LargeTitle)       \
  X(BrandSecondaryLargeFABIconFont, BrandFontRegular32LargeTitle)     \
  X(BrandTertiaryLargeFABIconFont, BrandFontRegular32LargeTitle)

#define BRAND_DECLARE_BUTTON_FONT_TOKEN(name, typography) platform::ui::Font name();
BRAND_BUTTON_FONT_TOKEN_LIST(BRAND_DECLARE_BUTTON_FONT_TOKEN)
#undef BRAND_DECLARE_BUTTON_FONT_TOKEN
