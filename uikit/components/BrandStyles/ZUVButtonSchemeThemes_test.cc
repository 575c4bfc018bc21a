#include "uikit/components/BrandStyles/ZUVButtonSchemeThemes.h"

#include <gtest/gtest.h>

#include "uikit/branding/BrandColorTestSupport.h"
#include "uikit/branding/BrandElevationColors.h"

namespace zuv_button_scheme_themes_test {

using brand_test::dark;
using brand_test::hexIn;
using brand_test::light;
using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::EdgeInsets;
using uikit::branding::VQDCTypographyScheme;
using Role = std::optional<Color> const& (VQDCColorScheme::*)() const;

bool sameIn(const std::optional<Color>& a, const std::optional<Color>& b, const platform::ui::TraitCollection& t) {
  if (!a || !b) return !a && !b;
  return a->resolved(t) == b->resolved(t);
}

platform::ui::Font brandButtonFont() {
  return VQDCTypographyScheme(uikit::branding::VQDCTypographySchemeDefaultsKestrine201808).button()->font;
}

TEST(ZUVButtonSchemeThemeTest, ElevationsPerStateOfTheFilledAndProtectedThemes) {
  const VQDCContainerScheme scheme;
  ZUVButton filled;
  vqdc_applyFilledThemeWithScheme(filled, scheme);
  ZUVButton protectedButton;
  vqdc_applyProtectedThemeWithScheme(protectedButton, scheme);
  struct Case {
    uint32_t state;
    double filled, protectedElevation;
  };
  const Case cases[] = {{ControlState::Normal, 0, 1},
                        {ControlState::Highlighted, 3, 3},
                        {ControlState::Disabled, 0, 0},
                        {ControlState::Selected, 0, 1},  // protected: falls back to normal
                        {ControlState::Focused, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    EXPECT_DOUBLE_EQ(filled.elevationForState(c.state), c.filled);
    EXPECT_DOUBLE_EQ(protectedButton.elevationForState(c.state), c.protectedElevation);
  }
}

TEST(ZUVButtonSchemeThemeTest, GeometryOfEachTheme) {
  struct Case {
    const char* name;
    void (*apply)(ZUVButton&, const VQDCContainerScheme&);
    EdgeInsets insets;
  };
  const Case cases[] = {{"filled", vqdc_applyFilledThemeWithScheme, {9, 24, 9, 24}},
                        {"hairline", vqdc_applyHairlineThemeWithScheme, {9, 24, 9, 24}},
                        {"protected", vqdc_applyProtectedThemeWithScheme, {9, 24, 9, 24}},
                        {"text", vqdc_applyTextThemeWithScheme, {9, 8, 9, 8}},
                        {"grey text", vqdc_applyGreyTextThemeWithScheme, {9, 8, 9, 8}}};
  VQDCContainerScheme scheme;
  scheme.setShapeScheme(std::make_shared<VQDCShapeScheme>(VQDCShapeScheme{12, 16, 20}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZUVButton button;
    c.apply(button, scheme);
    EXPECT_FALSE(button.isUppercaseTitle());
    EXPECT_EQ(button.contentEdgeInsets(), c.insets);
    // The brand's radius wins over the shape scheme's.
    EXPECT_DOUBLE_EQ(button.cornerRadius(), 4);
    EXPECT_DOUBLE_EQ(button.disabledAlpha(), 1);
  }
}

TEST(ZUVButtonSchemeThemeTest, MissingTypographyGetsDefaultsExceptInTheGreyTextTheme) {
  VQDCContainerScheme scheme;
  scheme.setZintraKestrineTypographyScheme(nullptr);
  ZUVButton filled;
  filled.setTitleFontForState(platform::ui::Font::systemFont(30), ControlState::Highlighted);
  vqdc_applyFilledThemeWithScheme(filled, scheme);
  EXPECT_EQ(filled.titleFontForState(ControlState::Normal), brandButtonFont());
  EXPECT_EQ(filled.titleFontForState(ControlState::Highlighted), brandButtonFont());

  ZUVButton grey;
  grey.setTitleFontForState(platform::ui::Font::systemFont(30), ControlState::Normal);
  vqdc_applyGreyTextThemeWithScheme(grey, scheme);
  for (uint32_t state = 0; state <= 7; ++state) EXPECT_FALSE(grey.titleFontForState(state)) << state;
}

struct Applier {
  const char* name;
  void (*apply)(ZUVButton&, const VQDCColorScheme&);
  Role normal, highlighted, layer;
  double inkAlpha;
  bool ripple;
};

TEST(ZUVButtonColorApplierTest, TitleAndImageTintPerStateAndTheInk) {
  const Applier appliers[] = {
      {"primary over surface", vqdc_applyPrimaryOverSurfaceWithColorScheme, &VQDCColorScheme::primaryColor,
       &VQDCColorScheme::primaryStateContentColor, &VQDCColorScheme::primaryStateLayerColor, 0.1, false},
      {"on surface over surface", vqdc_applyOnSurfaceOverSurfaceWithColorScheme, &VQDCColorScheme::onSurfaceColor,
       &VQDCColorScheme::onSurfaceStateContentColor, &VQDCColorScheme::onSurfaceStateLayerColor, 0.1, false},
      {"on secondary", vqdc_applyOnSecondaryOverSecondaryWithColorScheme, &VQDCColorScheme::onSecondaryColor,
       &VQDCColorScheme::onSecondaryStateContentColor, &VQDCColorScheme::onSecondaryStateLayerColor, 0.1, false},
      {"on primary", vqdc_applyOnPrimaryOverPrimaryWithColorScheme, &VQDCColorScheme::onPrimaryColor,
       &VQDCColorScheme::onPrimaryStateContentColor, &VQDCColorScheme::onPrimaryStateLayerColor, 0.2, false},
      {"on surface variant", vqdc_applyOnSurfaceVariantWithColorScheme, &VQDCColorScheme::onSurfaceColorVariant,
       &VQDCColorScheme::onSurfaceStateContentColor, &VQDCColorScheme::onSurfaceStateLayerColor, 0.1, true},
  };
  const VQDCColorScheme scheme(VQDCColorSchemeDefaultsZintraKestrineDynamic201907);
  for (const auto& a : appliers) {
    SCOPED_TRACE(a.name);
    ZUVButton button;
    button.setDisabledAlpha(0.5);
    a.apply(button, scheme);
    for (const auto& t : {light(), dark()}) {
      EXPECT_TRUE(sameIn(button.titleColor(ControlState::Normal), (scheme.*a.normal)(), t));
      EXPECT_TRUE(sameIn(button.titleColor(ControlState::Highlighted), (scheme.*a.highlighted)(), t));
      EXPECT_TRUE(sameIn(button.titleColor(ControlState::Disabled), scheme.disabledContentColor(), t));
      EXPECT_TRUE(sameIn(button.imageTintColorForState(ControlState::Highlighted), (scheme.*a.highlighted)(), t));
      EXPECT_TRUE(sameIn(button.imageTintColorForState(ControlState::Disabled), scheme.disabledContentColor(), t));
    }
    const auto& ink = a.ripple ? button.rippleColor() : button.inkColor();
    ASSERT_TRUE(ink);
    EXPECT_EQ(hexIn(*ink, dark()), hexIn(*(scheme.*a.layer)(), dark()));
    EXPECT_NEAR(ink->resolved(dark()).alphaComponent(), a.inkAlpha, 1e-9);
    // The surface-variant applier leaves the disabled alpha alone.
    EXPECT_DOUBLE_EQ(button.disabledAlpha(), a.ripple ? 0.5 : 1);
  }
}

TEST(ZUVButtonSchemeThemeTest, HairlineBordersAndOnPrimaryBackgrounds) {
  const VQDCContainerScheme scheme;
  const auto& c = *scheme.zintraKestrineColorScheme();
  ZUVButton hairline;
  vqdc_applyHairlineThemeWithScheme(hairline, scheme);
  EXPECT_TRUE(sameIn(hairline.borderColorForState(ControlState::Normal), c.hairlineColor(), light()));
  EXPECT_TRUE(sameIn(hairline.borderColorForState(ControlState::Disabled), c.disabledContainerColor(), light()));
  EXPECT_DOUBLE_EQ(hairline.borderWidthForState(ControlState::Highlighted), 1);
  EXPECT_EQ(hairline.backgroundColorForState(ControlState::Normal)->resolved(light()).alphaComponent(), 0);

  ZUVButton filled;
  vqdc_applyFilledThemeWithScheme(filled, scheme);
  EXPECT_TRUE(sameIn(filled.backgroundColorForState(ControlState::Normal), c.primaryColor(), light()));
  EXPECT_TRUE(sameIn(filled.backgroundColorForState(ControlState::Disabled), c.disabledContainerColor(), light()));
  EXPECT_TRUE(sameIn(filled.shadowColorForState(ControlState::Normal), c.shadowColor(), light()));
  EXPECT_DOUBLE_EQ(filled.minimumSize().height, 36);
}

// The protected theme's surface background follows the real kit button's
// elevation: raising what it sits on lightens it in dark style.
TEST(ZUVButtonSchemeThemeTest, ProtectedBackgroundFollowsTheButtonsElevationInDark) {
  VQDCContainerScheme scheme;
  auto colors = std::make_shared<VQDCColorScheme>(VQDCColorSchemeDefaultsZintraKestrineDynamic201907);
  colors->setElevationOverlayEnabledForDarkMode(true);
  scheme.setZintraKestrineColorScheme(colors);
  auto button = ZUVButton::create();
  button->setOverrideUserInterfaceStyle(platform::ui::UserInterfaceStyle::Dark);
  vqdc_applyProtectedThemeWithScheme(*button, scheme);
  ASSERT_TRUE(button->hasElevationDidChangeBlock());
  const uint32_t before = hexIn(*button->backgroundColorForState(ControlState::Normal), dark());
  button->setBaseElevation(8);
  const uint32_t after = hexIn(*button->backgroundColorForState(ControlState::Normal), dark());
  EXPECT_NE(before, after);
  EXPECT_NE(after, hexIn(*colors->surfaceColor(), dark()));

  // Without the overlay the surface colour is set as it is.
  ZUVButton plain;
  vqdc_applyProtectedThemeWithScheme(plain, VQDCContainerScheme());
  EXPECT_TRUE(sameIn(plain.backgroundColorForState(ControlState::Normal),
                     VQDCContainerScheme().zintraKestrineColorScheme()->surfaceColor(), light()));
}

TEST(ZUVFloatingButtonSchemeThemeTest, ElevationsSpacingAndInsets) {
  using Shape = ZUVFloatingButtonShape;
  using Mode = ZUVFloatingButtonMode;
  const VQDCContainerScheme scheme;
  struct Case {
    const char* name;
    void (*apply)(ZUVFloatingButton&, const VQDCContainerScheme&);
    double normal, highlighted, space;
  };
  const Case cases[] = {{"unbranded", vqdc_applyUnbrandedThemeWithScheme, 6, 12, 16},
                        {"branded", vqdc_applyBrandedThemeWithScheme, 6, 12, 12},
                        {"secondary", vqdc_applySecondaryThemeWithScheme, 1, 6, 16},
                        {"filled", vqdc_applyFilledThemeWithScheme, 1, 6, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZUVFloatingButton button;
    c.apply(button, scheme);
    EXPECT_DOUBLE_EQ(button.elevationForState(ControlState::Normal), c.normal);
    EXPECT_DOUBLE_EQ(button.elevationForState(ControlState::Highlighted), c.highlighted);
    EXPECT_DOUBLE_EQ(button.imageTitleSpace(), c.space);
    EXPECT_DOUBLE_EQ(button.disabledAlpha(), 1);
    EXPECT_EQ(button.minimumSizeFor(Shape::Mini, Mode::Expanded), (platform::ui::Size{120, 48}));
    EXPECT_EQ(button.maximumSizeFor(Shape::Default, Mode::Expanded), (platform::ui::Size{236, 0}));
  }
  ZUVFloatingButton branded;
  vqdc_applyBrandedThemeWithScheme(branded, scheme);
  EXPECT_EQ(branded.contentEdgeInsetsFor(Shape::Default, Mode::Normal), (EdgeInsets{10, 10, 10, 10}));
  EXPECT_EQ(branded.contentEdgeInsetsFor(Shape::Default, Mode::Expanded), (EdgeInsets{0, -4, 0, 0}));
  EXPECT_TRUE(branded.image(ControlState::Highlighted));

  ZUVFloatingButton filled;
  vqdc_applyFilledThemeWithScheme(filled, scheme);
  const auto& c = *scheme.zintraKestrineColorScheme();
  EXPECT_TRUE(sameIn(filled.backgroundColorForState(ControlState::Normal), c.primaryColor(), light()));
  EXPECT_TRUE(sameIn(filled.titleColor(ControlState::Normal), c.onPrimaryColor(), light()));
  ASSERT_TRUE(filled.rippleColor());
  EXPECT_NEAR(filled.rippleColor()->resolved(light()).alphaComponent(), 0.1, 1e-9);
}

TEST(ZUVButtonSchemeThemeTest, SchemesOfUnknownDefaultsThemeWithoutColours) {
  VQDCContainerScheme scheme;
  scheme.setZintraKestrineColorScheme(std::make_shared<VQDCColorScheme>("NoSuchDefaults"));
  scheme.setZintraKestrineTypographyScheme(std::make_shared<VQDCTypographyScheme>(-3));
  ZUVButton button;
  vqdc_applyFilledThemeWithScheme(button, scheme);
  EXPECT_FALSE(button.backgroundColorForState(ControlState::Normal));
  EXPECT_FALSE(button.titleFontForState(ControlState::Normal));
  ZUVFloatingButton floating;
  vqdc_applyBrandedThemeWithScheme(floating, scheme);
  vqdc_applyUnbrandedThemeWithScheme(floating, VQDCContainerScheme());
  EXPECT_DOUBLE_EQ(floating.elevationForState(ControlState::Normal), 6);
}

TEST(ZUVBrandedIconTest, FourColouredPlusOnATransparentSquare) {
  auto image = brandedIconForLightTheme();
  ASSERT_TRUE(image && image->pixels());
  EXPECT_EQ(image->size(), (platform::ui::Size{36, 36}));
  const double scale = image->scale();
  auto pixelAt = [&](double x, double y) {
    return image->pixels()->at(static_cast<int>(x * scale), static_cast<int>(y * scale));
  };
  struct Case {
    double x, y;
    uint32_t argb;
  };
  const Case cases[] = {{17, 8, 0xFFC5221F},   // top: red 700
                        {8, 17, 0xFFF29900},   // left: yellow 700
                        {25, 17, 0xFF1967D2},  // right: blue 700
                        {17, 25, 0xFF188038},  // bottom: green 700
                        {1, 1, 0},
                        {34, 34, 0},
                        {34, 1, 0}};
  for (const auto& c : cases) EXPECT_EQ(pixelAt(c.x, c.y), c.argb) << c.x << "," << c.y;
}

}  // namespace zuv_button_scheme_themes_test
