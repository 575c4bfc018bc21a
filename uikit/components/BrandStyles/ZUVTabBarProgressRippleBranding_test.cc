#include "uikit/components/BrandStyles/ZUVTabBarProgressRippleBranding.h"

#include <gtest/gtest.h>

#include "uikit/branding/BrandColorTestSupport.h"
#include "uikit/branding/BrandTypography.h"

namespace zuv_tab_bar_progress_ripple_test {

using brand_test::dark;
using brand_test::darkHigh;
using brand_test::hexIn;
using brand_test::light;
using brand_test::lightHigh;
using platform::ui::Rect;
using Indicator = VQ3V04TabBarViewRoundedIndicatorTemplateBranding;

TEST(VQ3V04TabBarBrandTest, PrimaryAndSecondaryDifferInSelectedColourAndIndicator) {
  ZUVTabBarView primary, secondary;
  vq3V04_brandTabBarViewPrimary(primary);
  vq3V04_brandTabBarViewSecondary(secondary);
  for (ZUVTabBarView* bar : {&primary, &secondary}) {
    EXPECT_TRUE(bar->disableRippleBehavior);
    EXPECT_EQ(hexIn(*bar->barTintColor, dark()), 0x1F1F1Fu);
    EXPECT_EQ(hexIn(*bar->bottomDividerColor, light()), 0xE1E3E1u);
    EXPECT_EQ(hexIn(*bar->titleColor(ZUVTabBarItemState::Normal), dark()), 0xC4C7C5u);
    EXPECT_EQ(hexIn(*bar->selectionIndicatorStrokeColor, lightHigh()), 0x0842A0u);
    EXPECT_EQ(bar->titleFont(ZUVTabBarItemState::Selected), BrandFontMedium14());
  }
  EXPECT_EQ(hexIn(*primary.titleColor(ZUVTabBarItemState::Selected), light()), 0x0B57D0u);
  EXPECT_EQ(hexIn(*primary.imageTintColor(ZUVTabBarItemState::Selected), dark()), 0xA8C7FAu);
  EXPECT_EQ(hexIn(*secondary.titleColor(ZUVTabBarItemState::Selected), light()), 0x1F1F1Fu);
  EXPECT_EQ(hexIn(*secondary.imageTintColor(ZUVTabBarItemState::Selected), darkHigh()), 0xFFFFFFu);
  EXPECT_TRUE(dynamic_cast<Indicator*>(primary.selectionIndicatorTemplate().get()));
  EXPECT_TRUE(dynamic_cast<ZUVTabBarViewUnderlineIndicatorTemplate*>(secondary.selectionIndicatorTemplate().get()));
}

TEST(VQ3V04TabBarBrandTest, RoundedIndicatorGeometry) {
  struct Case {
    const char* name;
    std::optional<Rect> bounds, content;
    std::optional<Rect> expected;
  };
  const Case cases[] = {
      {"content less 4", Rect{{0, 0}, {200, 48}}, Rect{{50, 10}, {100, 20}}, Rect{{52, 45}, {96, 3}}},
      {"never under 24", Rect{{0, 0}, {200, 48}}, Rect{{50, 10}, {10, 20}}, Rect{{43, 45}, {24, 3}}},
      {"no content", Rect{{0, 0}, {200, 48}}, std::nullopt, std::nullopt},
      {"no bounds", std::nullopt, Rect{{50, 10}, {100, 20}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = Indicator::pathForBounds(c.bounds, c.content);
    ASSERT_EQ(path.has_value(), c.expected.has_value());
    if (!path) continue;
    const Rect b = path->bounds();
    EXPECT_NEAR(b.origin.x, c.expected->origin.x, 1e-9);
    EXPECT_NEAR(b.origin.y, c.expected->origin.y, 1e-9);
    EXPECT_NEAR(b.size.width, c.expected->size.width, 1e-9);
    EXPECT_NEAR(b.size.height, c.expected->size.height, 1e-9);
  }
  const Indicator indicator;
  EXPECT_TRUE(indicator.indicatorAttributesForContext({Rect{{0, 0}, {200, 48}}, Rect{{50, 10}, {100, 20}}}).path);
}

TEST(VQ3V03ProgressBrandTest, MonochromaticAndMultichromaticTints) {
  ZUVProgressView mono;
  vq3V03_brandProgressViewMonochromatic(mono);
  EXPECT_EQ(hexIn(*mono.progressTintColor, light()), 0x0B57D0u);
  EXPECT_EQ(hexIn(*mono.trackTintColor, dark()), 0x444746u);

  ZUVProgressView multi;
  vq3V03_brandProgressViewMultichromatic(multi);
  const uint32_t lightHex[] = {0x4285F4, 0xEA4335, 0xFBBC04, 0x34A853};
  const uint32_t darkHex[] = {0x669DF6, 0xEE675C, 0xFCC934, 0x5BB974};
  ASSERT_EQ(multi.progressTintColors.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    for (const auto& t : brand_test::sixVariants()) {
      EXPECT_EQ(hexIn(multi.progressTintColors[i], t), t.isDark() ? darkHex[i] : lightHex[i]) << i;
    }
  }
  EXPECT_TRUE(multi.trackTintColor);
}

TEST(VQDCRippleThemeTest, RippleTakesOnSurfaceStateContentAtPointTwelve) {
  const VQDCContainerScheme scheme;
  ZUVRippleTouchController controller;
  vqdc_applyThemeWithScheme(controller, scheme);
  const auto expected = *scheme.zintraKestrineColorScheme()->onSurfaceStateContentColor();
  ASSERT_TRUE(controller.rippleView()->rippleColor);
  EXPECT_EQ(hexIn(*controller.rippleView()->rippleColor, light()), hexIn(expected, light()));
  EXPECT_NEAR(controller.rippleView()->rippleColor->resolved(light()).alphaComponent(), 0.12, 1e-9);
}

}  // namespace zuv_tab_bar_progress_ripple_test
