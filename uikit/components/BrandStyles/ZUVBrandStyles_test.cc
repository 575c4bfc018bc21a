#include "uikit/components/BrandStyles/ZUVButtonBrandStyles.h"

#include <gtest/gtest.h>

#include "platform/ui/TraitCollection.h"
#include "uikit/components/ActivityIndicator/ZUVActivityIndicator.h"
#include "uikit/components/BrandStyles/ZUVActivityIndicatorBrandStyle.h"
#include "uikit/components/Button/ZUVButton.h"

namespace {

using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::TraitCollection;
using platform::ui::UserInterfaceStyle;

const TraitCollection kLight = TraitCollection::withUserInterfaceStyle(UserInterfaceStyle::Light);
const TraitCollection kDark = TraitCollection::withUserInterfaceStyle(UserInterfaceStyle::Dark);

uint32_t hexIn(const Color& color, const TraitCollection& traits) { return color.resolved(traits).rgbHex(); }

TEST(ZUVButtonTest, GreyTextStyleIsClearNeverFadesAndDarkensWhenHighlighted) {
  ZUVButton button;
  vqdc_applyBrandWithGreyTextStyleV052(button);
  EXPECT_DOUBLE_EQ(button.disabledAlpha(), 1);
  EXPECT_EQ(button.backgroundColorForState(ControlState::Normal)->resolved(kLight).alphaComponent(), 0);
  EXPECT_EQ(button.backgroundColorForState(ControlState::Disabled)->resolved(kLight).alphaComponent(), 0);
  struct Case {
    uint32_t state;
    uint32_t light, dark;
    double alpha;
  };
  const Case cases[] = {
      {ControlState::Normal, 0x444746, 0xC4C7C5, 1},
      {ControlState::Highlighted, 0x1F1F1F, 0xE3E3E3, 1},
      {ControlState::Disabled, 0x444746, 0xC4C7C5, 0.38},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    for (const Color& color : {button.titleColor(c.state), *button.imageTintColorForState(c.state)}) {
      EXPECT_EQ(hexIn(color, kLight), c.light);
      EXPECT_EQ(hexIn(color, kDark), c.dark);
      EXPECT_NEAR(color.resolved(kLight).alphaComponent(), c.alpha, 1e-9);
    }
  }
  ASSERT_TRUE(button.inkColor());
  EXPECT_NEAR(button.inkColor()->resolved(kLight).alphaComponent(), 0.1, 1e-9);
}

TEST(ZUVButtonTest, FilledAndTextStylesUseThePrimaryColour) {
  ZUVButton filled;
  applyBrandFilledButtonStyle(filled);
  EXPECT_EQ(hexIn(*filled.backgroundColorForState(ControlState::Normal), kLight), 0x0B57D0u);
  EXPECT_EQ(hexIn(filled.titleColor(ControlState::Normal), kLight), 0xFFFFFFu);
  EXPECT_EQ(hexIn(*filled.backgroundColorForState(ControlState::Normal), kDark), 0xA8C7FAu);
  EXPECT_EQ(hexIn(filled.titleColor(ControlState::Normal), kDark), 0x062E6Fu);

  ZUVButton text;
  applyBrandTextButtonStyle(text);
  EXPECT_EQ(text.backgroundColorForState(ControlState::Normal)->resolved(kLight).alphaComponent(), 0);
  EXPECT_EQ(hexIn(text.titleColor(ControlState::Normal), kLight), 0x0B57D0u);
  EXPECT_EQ(hexIn(text.titleColor(ControlState::Normal), kDark), 0xA8C7FAu);
}

TEST(ZUVActivityIndicatorTest, MonochromaticStyleUsesOneBrandColour) {
  ZUVActivityIndicator indicator;
  vqdc_applyBrandMonochromaticStyle(indicator);
  ASSERT_EQ(indicator.cycleColors().size(), 1u);
  EXPECT_EQ(hexIn(indicator.cycleColors()[0], kLight), 0x0B57D0u);
}

}  // namespace
