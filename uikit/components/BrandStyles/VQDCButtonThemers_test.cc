#include "uikit/components/BrandStyles/VQDCButtonThemers.h"

#include <gtest/gtest.h>

#include <functional>

#include "uikit/branding/BrandColorTestSupport.h"
#include "uikit/branding/VQDCTypographyScheme.h"

namespace vqdc_button_themers_test {

using brand_test::hexIn;
using brand_test::light;
using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::EdgeInsets;
using uikit::branding::VQDCTypographyScheme;

constexpr uint32_t kBlue600 = 0x1A73E8, kGrey100 = 0xF1F3F4, kGrey300 = 0xDADCE0, kGrey600 = 0x80868B,
                   kGrey700 = 0x5F6368, kWhite = 0xFFFFFF;

platform::ui::Font brandButtonFont() {
  return VQDCTypographyScheme(uikit::branding::VQDCTypographySchemeDefaultsKestrine201808).button()->font;
}

double alphaOf(const Color& color) { return color.resolved(light()).alphaComponent(); }

struct OlderLook {
  const char* name;
  std::function<std::shared_ptr<ZUVButton>()> make;
  EdgeInsets insets;
  uint32_t titleNormal;
  uint32_t backgroundNormal;
  double backgroundNormalAlpha;
  uint32_t inkHex;
  double elevationNormal, elevationHighlighted;
  double borderWidth;
};

TEST(VQDCOlderButtonThemerTest, EachFactoryReturnsItsLookPerState) {
  const OlderLook looks[] = {
      {"filled", vqdc_filledButton, {9, 24, 9, 24}, kWhite, kBlue600, 1, kWhite, 0, 3, 0},
      {"hairline", vqdc_hairlineButton, {9, 24, 9, 24}, kBlue600, 0, 0, kBlue600, 0, 0, 1},
      {"protected", vqdc_protectedButton, {9, 24, 9, 24}, kBlue600, kWhite, 1, kBlue600, 1, 3, 0},
      {"text", vqdc_textButton, {9, 8, 9, 8}, kBlue600, 0, 0, kBlue600, 0, 0, 0},
  };
  for (const auto& look : looks) {
    SCOPED_TRACE(look.name);
    auto button = look.make();
    EXPECT_FALSE(button->isUppercaseTitle());
    EXPECT_DOUBLE_EQ(button->disabledAlpha(), 1);
    EXPECT_EQ(button->contentEdgeInsets(), look.insets);
    EXPECT_DOUBLE_EQ(button->cornerRadius(), 4);
    EXPECT_EQ(hexIn(button->titleColor(ControlState::Normal), light()), look.titleNormal);
    EXPECT_EQ(hexIn(button->titleColor(ControlState::Disabled), light()), kGrey600);
    const Color background = *button->backgroundColorForState(ControlState::Normal);
    EXPECT_DOUBLE_EQ(alphaOf(background), look.backgroundNormalAlpha);
    if (look.backgroundNormalAlpha > 0) EXPECT_EQ(hexIn(background, light()), look.backgroundNormal);
    ASSERT_TRUE(button->inkColor());
    EXPECT_EQ(hexIn(*button->inkColor(), light()), look.inkHex);
    EXPECT_NEAR(alphaOf(*button->inkColor()), 0.12, 1e-9);
    EXPECT_DOUBLE_EQ(button->elevationForState(ControlState::Normal), look.elevationNormal);
    EXPECT_DOUBLE_EQ(button->elevationForState(ControlState::Highlighted), look.elevationHighlighted);
    EXPECT_DOUBLE_EQ(button->elevationForState(ControlState::Disabled), 0);
    EXPECT_DOUBLE_EQ(button->borderWidthForState(ControlState::Normal), look.borderWidth);
    EXPECT_EQ(button->titleFontForState(ControlState::Normal), brandButtonFont());
  }
  auto filled = vqdc_filledButton();
  EXPECT_EQ(hexIn(*filled->backgroundColorForState(ControlState::Disabled), light()), kGrey100);
  EXPECT_EQ(hexIn(*filled->shadowColorForState(ControlState::Normal), light()), kBlue600);
  auto hairline = vqdc_hairlineButton();
  EXPECT_EQ(hexIn(*hairline->borderColorForState(ControlState::Normal), light()), kGrey300);
  EXPECT_EQ(hexIn(*hairline->borderColorForState(ControlState::Disabled), light()), kGrey100);
}

TEST(VQDCOlderButtonThemerTest, AGivenPrimaryColourReplacesBlue) {
  ZUVButton button;
  VQDCTextButtonThemer::applyTheme({Color::fromHex(0x123456)}, button);
  EXPECT_EQ(hexIn(button.titleColor(ControlState::Normal), light()), 0x123456u);
  EXPECT_EQ(hexIn(*button.inkColor(), light()), 0x123456u);
}

TEST(VQDCButtonTypographyThemerTest, ClearsEveryStateThenSetsTheNormalFont) {
  ZUVButton button;
  for (uint32_t state = 0; state <= 7; ++state) button.setTitleFontForState(platform::ui::Font::systemFont(30), state);
  const VQDCTypographyScheme scheme(uikit::branding::VQDCTypographySchemeDefaultsKestrine201808);
  VQDCButtonTypographyThemer::applyTypographySchemeToButton(&scheme, button);
  // Every state now falls back to the one normal-state font.
  for (uint32_t state = 0; state <= 7; ++state) EXPECT_EQ(button.titleFontForState(state), brandButtonFont()) << state;

  VQDCButtonTypographyThemer::applyTypographySchemeToButton(nullptr, button);
  for (uint32_t state = 0; state <= 7; ++state) EXPECT_FALSE(button.titleFontForState(state)) << state;

  // A scheme of an unknown defaults value has no fonts: the titles end cleared.
  const VQDCTypographyScheme unknown(42);
  VQDCButtonTypographyThemer::applyTypographySchemeToButton(&unknown, button);
  EXPECT_FALSE(button.titleFontForState(ControlState::Normal));
}

struct OlderFloating {
  const char* name;
  std::function<std::shared_ptr<ZUVFloatingButton>()> make;
  double normal, highlighted;
  uint32_t inkHex;
  uint32_t titleHex;
  bool branded;
};

TEST(VQDCOlderFloatingButtonThemerTest, PrimarySecondaryAndBrandedLooks) {
  const OlderFloating looks[] = {
      {"primary", vqdc_primaryFAB, 6, 12, kBlue600, kBlue600, false},
      {"secondary", vqdc_secondaryFAB, 1, 6, kBlue600, kBlue600, false},
      {"branded", vqdc_brandedFAB, 6, 12, kGrey300, kGrey700, true},
  };
  using Shape = ZUVFloatingButtonShape;
  using Mode = ZUVFloatingButtonMode;
  for (const auto& look : looks) {
    SCOPED_TRACE(look.name);
    auto button = look.make();
    EXPECT_FALSE(button->isUppercaseTitle());
    EXPECT_DOUBLE_EQ(button->disabledAlpha(), 1);
    EXPECT_EQ(hexIn(*button->backgroundColorForState(ControlState::Normal), light()), kWhite);
    EXPECT_DOUBLE_EQ(button->elevationForState(ControlState::Normal), look.normal);
    EXPECT_DOUBLE_EQ(button->elevationForState(ControlState::Highlighted), look.highlighted);
    EXPECT_EQ(hexIn(*button->inkColor(), light()), look.inkHex);
    EXPECT_NEAR(alphaOf(*button->inkColor()), 0.16, 1e-9);
    EXPECT_EQ(hexIn(button->titleColor(ControlState::Normal), light()), look.titleHex);
    for (Shape shape : {Shape::Default, Shape::Mini}) {
      EXPECT_EQ(button->minimumSizeFor(shape, Mode::Expanded), (platform::ui::Size{120, 48}));
      EXPECT_EQ(button->maximumSizeFor(shape, Mode::Expanded), (platform::ui::Size{236, 0}));
    }
    const EdgeInsets expectedInsets = look.branded ? EdgeInsets{10, 10, 10, 10} : EdgeInsets{};
    EXPECT_EQ(button->contentEdgeInsetsFor(Shape::Default, Mode::Normal), expectedInsets);
    EXPECT_EQ(button->titleFontForState(ControlState::Normal), brandButtonFont());
  }
  EXPECT_EQ(vqdc_secondaryFABWithShape(Shape::Mini)->shape(), Shape::Mini);
  EXPECT_EQ(hexIn(vqdc_primaryFAB()->tintColor(), light()), kBlue600);
}

}  // namespace vqdc_button_themers_test
