#include <gtest/gtest.h>


#include "uikit/branding/BrandButtonColorTokens.h"
#include "uikit/branding/BrandColorTestSupport.h"
#include "uikit/branding/BrandDynamicColors.h"

namespace brand_button_tokens_test {

using brand_test::hexIn;
using brand_test::sixVariants;
using brand_test::traits;
using platform::ui::AccessibilityContrast;
using platform::ui::Color;
using platform::ui::UserInterfaceLevel;
using platform::ui::UserInterfaceStyle;

TEST(BrandButtonColorTokenTest, TokensResolveInSixVariants) {
  struct Case {
    const char* name;
    Color token;
    uint32_t light, lightHigh, dark, darkHigh;
  } cases[] = {
      {"tonal background", BrandTonalButtonBackgroundNormalColor(), 0xC2E7FF, 0x047DB7, 0x004A77, 0x047DB7},
      {"filled background highlighted", BrandFilledButtonBackgroundHighlightedColor(), 0x286BD6, 0x2659AB, 0x95B5E9,
       0xBACDEC},
      {"filled background disabled", BrandFilledButtonBackgroundDisabledColor(), 0xE2E1E1, 0xE0E0E0, 0x363636,
       0x3A3A3A},
      {"icon filled background disabled", BrandIconFilledButtonBackgroundDisabledColor(), 0xE4E4E4, 0xE0E0E0,
       0x363636, 0x3A3A3A},
      // Two foregrounds break the pattern of their style.
      {"elevated foreground highlighted", BrandElevatedButtonForegroundHighlightedColor(), 0x001D35, 0xFFFFFF,
       0xC2E7FF, 0xFFFFFF},
      {"icon standard foreground highlighted", BrandIconStandardButtonForegroundHighlightedColor(), 0xDADADA,
       0xDADADA, 0x404040, 0x404040},
      {"outlined border", BrandOutlinedButtonBorderNormalColor(), 0x747775, 0x5C5F5E, 0x8E918F, 0xA9ACAA},
      {"text foreground disabled", BrandTextButtonForegroundDisabledColor(), 0xA8A8A7, 0x9E9E9E, 0x696969, 0x747474},
      {"branded fab foreground", BrandBrandedFABForegroundNormalColor(), 0x1F1F1F, 0x000000, 0xE3E3E3, 0xFFFFFF},
      {"tertiary fab background highlighted", BrandTertiaryFABBackgroundHighlightedColor(), 0xADD6B9, 0x359551,
       0x256538, 0x359551},
  };
  const auto v = sixVariants();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t expected[6] = {c.light, c.lightHigh, c.dark, c.darkHigh, c.dark, c.darkHigh};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(hexIn(c.token, v[i]), expected[i]) << "variant " << i;
      EXPECT_EQ(c.token.resolved(v[i]).alphaComponent(), 1.0);
    }
    EXPECT_EQ(hexIn(c.token, traits(UserInterfaceStyle::Unspecified, UserInterfaceLevel::Elevated,
                                    AccessibilityContrast::Unspecified)),
              c.light);
  }
}

TEST(BrandButtonColorTokenTest, TransparentBackgroundsAndLevelIndependence) {
  for (Color token : {BrandOutlinedButtonBackgroundNormalColor(), BrandTextButtonBackgroundDisabledColor(),
                      BrandIconStandardButtonBackgroundHighlightedColor(), BrandIconOutlinedButtonBackgroundNormalColor()}) {
    for (const auto& t : sixVariants()) EXPECT_EQ(token.resolved(t), Color(0, 0, 0, 0));
  }
  // Dark elevated equals dark base for every token of the set.
  const auto v = sixVariants();
#define BRAND_CHECK_LEVEL(name, ...)                            \
  EXPECT_EQ(Brand##name##Color().resolved(v[2]), Brand##name##Color().resolved(v[4])) << #name; \
  EXPECT_EQ(Brand##name##Color().resolved(v[3]), Brand##name##Color().resolved(v[5])) << #name;
  BRAND_BUTTON_SYSTEM_COLOR_LIST(BRAND_CHECK_LEVEL)
  BRAND_BUTTON_OWN_COLOR_LIST(BRAND_CHECK_LEVEL)
#undef BRAND_CHECK_LEVEL
  Color a = BrandSurfaceFABBackgroundNormalColor(), b = BrandSurfaceFABBackgroundNormalColor();
  EXPECT_NE(a, b);
  EXPECT_EQ(a.resolved(v[3]), b.resolved(v[3]));
}

}  // namespace brand_button_tokens_test
