#include "uikit/branding/BrandElevationBackgrounds.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/ui/Control.h"
#include "uikit/branding/BrandColorTestSupport.h"
#include "uikit/branding/BrandElevationColors.h"
#include "uikit/branding/VQDCColorScheme.h"

namespace brand_elevation_backgrounds_test {

using brand_test::dark;
using brand_test::darkHigh;
using brand_test::light;
using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::TraitCollection;

// A button as the kit keeps it: traits, state, elevations, per-state
// backgrounds and the two callbacks, which the test fires as the kit would.
class FakeButton : public BrandElevationBackgroundButton {
 public:
  TraitCollection traits = light();
  uint32_t state = ControlState::Normal;
  double base = 0, current = 0, normalElevation = 0;
  std::map<uint32_t, Color> backgrounds;
  TraitChangeBlock traitBlock;
  ElevationChangeBlock elevationBlock;

  TraitCollection traitCollection() const override { return traits; }
  uint32_t controlState() const override { return state; }
  double baseElevation() const override { return base; }
  double currentElevation() const override { return current; }
  double absoluteElevation() const override { return base + current; }
  double elevationForState(uint32_t s) const override { return s == ControlState::Normal ? normalElevation : 0; }
  void setBackgroundColor(const Color& color, uint32_t s) override { backgrounds[s] = color; }
  void setTraitCollectionDidChangeBlock(TraitChangeBlock block) override { traitBlock = std::move(block); }
  void setElevationDidChangeBlock(ElevationChangeBlock block) override { elevationBlock = std::move(block); }

  void changeTraits(const TraitCollection& next) {
    TraitCollection previous = traits;
    traits = next;
    if (traitBlock) traitBlock(*this, previous);
  }
  void raiseTo(double elevation) {
    current = elevation;
    if (elevationBlock) elevationBlock(*this);
  }
};

TEST(BrandElevationBackgroundTest, SurfaceWithTheOverlayOffSetsTheSchemeColoursUnresolvedAndNoCallbacks) {
  auto scheme = std::make_shared<VQDCColorScheme>(VQDCColorSchemeDefaultsZintraKestrineDynamic201907);
  scheme->setElevationOverlayEnabledForDarkMode(false);
  for (const TraitCollection& t : {light(), dark(), darkHigh()}) {
    FakeButton button;
    button.traits = t;
    button.normalElevation = 6;
    button.current = 6;
    button.traitBlock = [](auto&, auto&) {};
    button.elevationBlock = [](auto&) {};
    setBackgroundToSurfaceColorWithColorScheme(button, scheme);
    EXPECT_EQ(button.backgrounds.at(ControlState::Normal), *scheme->surfaceColor());
    const Color& disabledExpected = t == darkHigh() ? *scheme->backgroundColor() : *scheme->surfaceColor();
    EXPECT_EQ(button.backgrounds.at(ControlState::Disabled), disabledExpected);
    EXPECT_FALSE(button.traitBlock);
    EXPECT_FALSE(button.elevationBlock);
  }
}

TEST(BrandElevationBackgroundTest, SurfaceWithTheOverlayOnLightensAndFollowsChanges) {
  auto scheme = std::make_shared<VQDCColorScheme>(VQDCColorSchemeDefaultsZintraKestrineDynamic201907);
  FakeButton button;
  button.traits = darkHigh();
  button.base = 2;
  button.normalElevation = 4;
  button.current = 4;
  setBackgroundToSurfaceColorWithColorScheme(button, scheme);
  // Disabled in dark style at high contrast: the background colour, lifted
  // for base + normal elevation.
  EXPECT_EQ(button.backgrounds.at(ControlState::Disabled),
            vqdc_resolvedColorWithElevation(Color::fromHex(0x050505), 6));
  EXPECT_EQ(button.backgrounds.at(ControlState::Normal), vqdc_resolvedColorWithElevation(Color::fromHex(0x202124), 6));
  ASSERT_TRUE(button.traitBlock && button.elevationBlock);

  button.state = ControlState::Disabled;
  button.raiseTo(10);  // absolute 12
  EXPECT_EQ(button.backgrounds.at(ControlState::Disabled),
            vqdc_resolvedColorWithElevation(Color::fromHex(0x050505), 12));

  button.state = ControlState::Normal;
  button.changeTraits(light());
  EXPECT_EQ(button.backgrounds.at(ControlState::Normal), Color::fromHex(0xFFFFFF));
  // A trait change that keeps the colour appearance changes nothing.
  button.backgrounds.clear();
  TraitCollection bigger = light();
  bigger.preferredContentSizeCategory = "XXL";
  button.changeTraits(bigger);
  EXPECT_TRUE(button.backgrounds.empty());
}

TEST(BrandElevationBackgroundTest, RaisedHighlightedSurfaceKeepsTheSurfaceColourInDarkHighContrast) {
  // Both initial calls also colour the current state; the second one (the
  // disabled colour, the background in dark high contrast) must not stick.
  auto scheme = std::make_shared<VQDCColorScheme>(VQDCColorSchemeDefaultsZintraKestrineDynamic201907);
  for (bool overlay : {false, true}) {
    scheme->setElevationOverlayEnabledForDarkMode(overlay);
    FakeButton button;
    button.traits = darkHigh();
    button.state = ControlState::Highlighted;
    button.normalElevation = 2;
    button.current = 8;
    setBackgroundToSurfaceColorWithColorScheme(button, scheme);
    const Color expected =
        overlay ? vqdc_resolvedColorWithElevation(Color::fromHex(0x202124), 8) : *scheme->surfaceColor();
    EXPECT_EQ(button.backgrounds.at(ControlState::Highlighted), expected) << "overlay " << overlay;
  }
}

TEST(BrandElevationBackgroundTest, FloatingButtonRaisedFromSixToTwelveTakesTheNewLift) {
  const Color surface = Color::dynamic(Color::fromHex(0xFFFFFF), Color::fromHex(0x1F1F1F));
  FakeButton fab;
  fab.traits = dark();
  fab.normalElevation = 6;
  fab.current = 6;
  setDynamicBackgroundColor(fab, surface, true);
  const Color lifted6 = vqdc_resolvedColorWithElevation(Color::fromHex(0x1F1F1F), 6);
  EXPECT_EQ(fab.backgrounds.at(ControlState::Normal), lifted6);
  EXPECT_EQ(fab.backgrounds.at(ControlState::Disabled), lifted6);
  fab.raiseTo(12);
  EXPECT_EQ(fab.backgrounds.at(ControlState::Normal), vqdc_resolvedColorWithElevation(Color::fromHex(0x1F1F1F), 12));

  setDynamicBackgroundColor(fab, surface, false);
  EXPECT_EQ(fab.backgrounds.at(ControlState::Normal), surface);  // unresolved, still dynamic
  EXPECT_FALSE(fab.traitBlock || fab.elevationBlock);
}

TEST(BrandElevationBackgroundTest, InitialColoursAlsoSetTheCurrentStateWhenRaised) {
  FakeButton button;
  button.traits = dark();
  button.state = ControlState::Highlighted;
  button.normalElevation = 1;
  button.current = 8;
  const Color c = Color::fromHex(0x1F1F1F);
  setInitialResolvedBackgroundColorsForButton(button, c, ControlState::Normal, true);
  EXPECT_EQ(button.backgrounds.at(ControlState::Normal), vqdc_resolvedColorWithElevation(c, 1));
  EXPECT_EQ(button.backgrounds.at(ControlState::Highlighted), vqdc_resolvedColorWithElevation(c, 8));
}

}  // namespace brand_elevation_backgrounds_test
