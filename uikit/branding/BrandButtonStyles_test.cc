#include "uikit/branding/BrandButtonStyles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "uikit/branding/BrandColorTestSupport.h"

namespace brand_button_styles_test {

using brand_test::hexIn;
using brand_test::light;
using platform::ui::EdgeInsets;
using platform::ui::UserInterfaceLayoutDirection;

constexpr auto LTR = UserInterfaceLayoutDirection::LeftToRight;
constexpr auto RTL = UserInterfaceLayoutDirection::RightToLeft;

TEST(BrandButtonStyleTest, LabelledStylesShareShapeAndTakeTheirOwnInsetsAndTokens) {
  struct Case {
    const char* name;
    BrandButtonStyle style;
    EdgeInsets imageOnly, imageAndTitle, titleOnly;
    uint32_t normalBackground, disabledForeground;
    double borderWidth;
  } cases[] = {
      {"filled", vq3V03_brandButtonFilled(LTR), {4, 12, 4, 12}, {4, 24, 4, 24}, {4, 24, 4, 24}, 0x0B57D0, 0x989797, 0},
      {"outlined", vq3V03_brandButtonOutlined(LTR), {4, 4, 4, 4}, {4, 24, 4, 24}, {4, 24, 4, 24}, 0x000000, 0xA8A8A7, 1},
      {"text", vq3V03_brandButtonText(LTR), {4, 4, 4, 4}, {4, 20, 4, 16}, {4, 12, 4, 12}, 0x000000, 0xA8A8A7, 0},
      {"tonal", vq3V03_brandButtonTonal(LTR), {4, 4, 4, 4}, {4, 24, 4, 24}, {4, 24, 4, 24}, 0xC2E7FF, 0x989797, 0},
      {"elevated", vq3V03_brandButtonElevated(LTR), {4, 12, 4, 12}, {4, 24, 4, 24}, {4, 24, 4, 24}, 0xF7F9FD, 0x989797, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BrandButtonStyle& s = c.style;
    EXPECT_TRUE(s.sizesToFit);
    EXPECT_EQ(s.minimumHeight, 44);
    EXPECT_EQ(s.capsule, true);
    EXPECT_FALSE(s.cornerRadius.has_value());
    EXPECT_EQ(s.animationDuration, 0.25);
    EXPECT_TRUE(s.setsTintAdjustmentModeNormal);
    EXPECT_EQ(s.adjustsFontForContentSizeCategory, true);
    EXPECT_EQ(s.imageInsetWithImageAndTitle, (EdgeInsets{0, -16, 0, 0}));
    EXPECT_EQ(s.contentInsetsWithImageOnly, c.imageOnly);
    EXPECT_EQ(s.contentInsetsWithImageAndTitle, c.imageAndTitle);
    EXPECT_EQ(s.contentInsetsWithTitleOnly, c.titleOnly);
    EXPECT_EQ(s.borderWidth, c.borderWidth);
    ASSERT_TRUE(s.titleFont.has_value());
    EXPECT_EQ(s.titleFont->pointSize, 14);
    ASSERT_TRUE(s.normalImageSymbolFont.has_value());
    EXPECT_EQ(s.normalImageSymbolFont->name, s.titleFont->name);
    for (const auto* state : {&s.normal, &s.highlighted, &s.disabled}) {
      EXPECT_TRUE(state->background && state->foreground);
      EXPECT_EQ(state->border.has_value(), c.borderWidth == 1);
    }
    EXPECT_EQ(hexIn(*s.normal.background, light()), c.normalBackground);
    EXPECT_EQ(hexIn(*s.disabled.foreground, light()), c.disabledForeground);
  }
  // Restyling an outlined button as filled takes its border away.
  EXPECT_EQ(vq3V03_brandButtonFilled(LTR).borderWidth, 0);
}

TEST(BrandButtonStyleTest, ImageInsetFollowsTheDirectionAtStylingTime) {
  EXPECT_EQ(vq3V03_brandButtonFilled(RTL).imageInsetWithImageAndTitle, (EdgeInsets{0, 0, 0, -16}));
  EXPECT_EQ(vq3V03_brandButtonPrimaryFAB(RTL).imageInsetWithImageAndTitle, (EdgeInsets{0, 0, 0, -16}));
  EXPECT_EQ(vq3V03_brandButtonPrimaryFAB(LTR).imageInsetWithImageAndTitle, (EdgeInsets{0, -16, 0, 0}));
}

TEST(BrandButtonStyleTest, ElevatedShowsElevationOneUnlessDisabled) {
  BrandButtonStyle s = vq3V03_brandButtonElevated(LTR);
  EXPECT_EQ(s.normal.shadowElevation, 1);
  EXPECT_EQ(s.highlighted.shadowElevation, 1);
  EXPECT_EQ(s.disabled.shadowElevation, 0);
  EXPECT_FALSE(vq3V03_brandButtonFilled(LTR).normal.shadowElevation.has_value());
}

TEST(BrandButtonStyleTest, IconStylesSetNoFontAndOnlyIconOutlinedHasBorders) {
  struct Case {
    const char* name;
    BrandButtonStyle style;
    uint32_t normalForeground;
    bool outlined;
  } cases[] = {
      {"standard", vq3V03_brandButtonIconStandard(), 0x444746, false},
      {"standard tinted", vq3V03_brandButtonIconStandardTinted(), 0x0B57D0, false},
      {"filled", vq3V03_brandButtonIconFilled(), 0xFFFFFF, false},
      {"tonal", vq3V03_brandButtonIconTonal(), 0x001D35, false},
      {"outlined", vq3V03_brandButtonIconOutlined(), 0x444746, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BrandButtonStyle& s = c.style;
    EXPECT_EQ(s.contentInsetsWithImageOnly, (EdgeInsets{10, 10, 10, 10}));
    EXPECT_FALSE(s.contentInsetsWithTitleOnly.has_value());
    EXPECT_FALSE(s.imageInsetWithImageAndTitle.has_value());
    EXPECT_EQ(s.minimumHeight, 44);
    EXPECT_EQ(s.capsule, true);
    EXPECT_FALSE(s.titleFont || s.normalImageSymbolFont || s.adjustsFontForContentSizeCategory);
    EXPECT_EQ(hexIn(*s.normal.foreground, light()), c.normalForeground);
    EXPECT_TRUE(s.disabled.background && s.disabled.foreground);
    EXPECT_EQ(s.normal.border.has_value(), c.outlined);
    EXPECT_EQ(s.borderWidth, c.outlined ? 1 : 0);
  }
}

TEST(BrandButtonStyleTest, FloatingStylesHaveNoDisabledValuesAndLeaveTheCapsuleAlone) {
  struct Case {
    const char* name;
    std::function<BrandButtonStyle(UserInterfaceLayoutDirection)> normal, large;
    double iconSize, largeIconSize;
    uint32_t background;
  } cases[] = {
      {"branded", vq3V03_brandButtonBrandedFAB, vq3V03_brandButtonBrandedLargeFAB, 24, 36, 0xEEF3FA},
      {"surface", vq3V03_brandButtonSurfaceFAB, vq3V03_brandButtonSurfaceLargeFAB, 22, 32, 0xEEF3FA},
      {"primary", vq3V03_brandButtonPrimaryFAB, vq3V03_brandButtonPrimaryLargeFAB, 22, 32, 0xD3E3FD},
      {"secondary", vq3V03_brandButtonSecondaryFAB, vq3V03_brandButtonSecondaryLargeFAB, 22, 32, 0xC2E7FF},
      {"tertiary", vq3V03_brandButtonTertiaryFAB, vq3V03_brandButtonTertiaryLargeFAB, 22, 32, 0xC4EED0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BrandButtonStyle s = c.normal(LTR);
    EXPECT_EQ(s.minimumHeight, 56);
    EXPECT_EQ(s.cornerRadius, 16);
    EXPECT_FALSE(s.capsule.has_value());
    EXPECT_EQ(s.contentInsetsWithImageOnly, (EdgeInsets{4, 12, 4, 12}));
    EXPECT_EQ(s.adjustsImageWhenHighlighted, false);
    EXPECT_FALSE(s.disabled.background || s.disabled.foreground || s.disabled.shadowElevation);
    EXPECT_EQ(hexIn(*s.normal.background, light()), c.background);
    EXPECT_EQ(s.normal.shadowElevation, 6);
    EXPECT_EQ(s.highlighted.shadowElevation, 6);
    EXPECT_EQ(s.titleFont->pointSize, 14);
    EXPECT_EQ(s.normalImageSymbolFont->pointSize, c.iconSize);

    BrandButtonStyle l = c.large(LTR);
    EXPECT_EQ(l.minimumHeight, 96);
    EXPECT_EQ(l.cornerRadius, 28);
    EXPECT_EQ(l.normalImageSymbolFont->pointSize, c.largeIconSize);
    EXPECT_EQ(l.contentInsetsWithImageOnly, s.contentInsetsWithImageOnly);
  }
}

}  // namespace brand_button_styles_test
