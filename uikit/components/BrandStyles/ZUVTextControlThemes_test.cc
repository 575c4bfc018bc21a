#include "uikit/components/BrandStyles/ZUVTextControlThemes.h"

#include <gtest/gtest.h>

#include "uikit/branding/BrandColorTestSupport.h"
#include "uikit/branding/VQDCFontScaler.h"

namespace zuv_text_control_themes_test {

using brand_test::dark;
using brand_test::hexIn;
using brand_test::light;
using platform::ui::Color;
using uikit::branding::VQDCTypographyScheme;
using El = ZUVTextControlElement;
using Kind = ZUVTextControlKind;
using State = ZUVTextControlState;

constexpr Kind kKinds[] = {Kind::OutlinedTextArea, Kind::OutlinedTextField, Kind::UnderlinedTextField,
                           Kind::FilledTextField};
constexpr El kElements[] = {El::FloatingLabel, El::NormalLabel, El::Text, El::Outline, El::FilledBackground,
                            El::Underline, El::LeadingAssistiveLabel, El::TrailingAssistiveLabel};

double alphaOf(const Color& color) { return color.resolved(light()).alphaComponent(); }

bool same(const std::optional<Color>& a, const std::optional<Color>& b) {
  if (!a || !b) return !a && !b;
  return a->resolved(light()) == b->resolved(light()) && a->resolved(dark()) == b->resolved(dark());
}

TEST(ZUVTextControlThemeTest, DisabledIsNormalAtPointSixExceptTheText) {
  const VQDCContainerScheme scheme;
  const auto& c = *scheme.zintraKestrineColorScheme();
  for (Kind kind : kKinds) {
    ZUVTextControl control(kind);
    vqdc_applyThemeWithScheme(control, scheme);
    for (El element : kElements) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(kind) << "/" << static_cast<int>(element));
      auto normal = control.color(element, State::Normal);
      auto disabled = control.color(element, State::Disabled);
      ASSERT_EQ(normal.has_value(), control.hasElement(element));
      if (!normal) continue;
      ASSERT_TRUE(disabled);
      EXPECT_EQ(hexIn(*disabled, light()), hexIn(*normal, light()));
      EXPECT_EQ(hexIn(*disabled, dark()), hexIn(*normal, dark()));
      EXPECT_NEAR(alphaOf(*disabled), element == El::Text ? 1.0 : 0.6, 1e-9);
    }
    EXPECT_TRUE(same(control.color(El::Text, State::Editing), c.onSurfaceColor()));
    EXPECT_TRUE(same(control.controlTintColor(), c.primaryColor()));
  }
}

TEST(ZUVTextControlThemeTest, EditingColoursFollowEachKindsTable) {
  const VQDCContainerScheme scheme;
  const auto& c = *scheme.zintraKestrineColorScheme();
  struct Case {
    Kind kind;
    El element;
    std::optional<Color> editing;
  };
  const Case cases[] = {
      {Kind::OutlinedTextArea, El::FloatingLabel, c.primaryColor()},
      {Kind::OutlinedTextArea, El::Outline, c.primaryColor()},
      {Kind::OutlinedTextArea, El::LeadingAssistiveLabel, c.onSurfaceColorVariant()},
      {Kind::OutlinedTextField, El::NormalLabel, c.primaryColor()},
      {Kind::OutlinedTextField, El::TrailingAssistiveLabel, c.textFieldOnSurfaceColorVariant()},
      {Kind::UnderlinedTextField, El::FloatingLabel, c.textFieldPrimaryColor()},
      {Kind::UnderlinedTextField, El::Underline, c.textFieldPrimaryColor()},
      {Kind::FilledTextField, El::FilledBackground, c.textFieldSurfaceColor()},
      {Kind::FilledTextField, El::Underline, c.textFieldPrimaryColor()},
  };
  for (const auto& k : cases) {
    ZUVTextControl control(k.kind);
    vqdc_applyThemeWithScheme(control, scheme);
    EXPECT_TRUE(same(control.color(k.element, State::Editing), k.editing))
        << static_cast<int>(k.kind) << "/" << static_cast<int>(k.element);
  }
  ZUVTextControl outlined(Kind::OutlinedTextField);
  vqdc_applyThemeWithScheme(outlined, scheme);
  EXPECT_TRUE(same(outlined.color(El::Outline, State::Normal), VQDCTextControlOutlineGrey()));
  EXPECT_EQ(hexIn(VQDCTextControlOutlineGrey(), light()), 0x80868Bu);  // grey 600
  EXPECT_EQ(hexIn(VQDCTextControlOutlineGrey(), dark()), 0xBDC1C6u);   // grey 400
}

TEST(ZUVTextControlThemeTest, ErrorThemeKeepsTheTextAndRedsTheRest) {
  const VQDCContainerScheme scheme;
  const auto& c = *scheme.zintraKestrineColorScheme();
  const Color red = VQDCTextControlErrorRed();
  EXPECT_EQ(hexIn(red, light()), 0xC5221Fu);  // red 700
  EXPECT_EQ(hexIn(red, dark()), 0xF6AEA9u);   // red 200
  for (Kind kind : kKinds) {
    ZUVTextControl control(kind);
    vqdc_applyErrorThemeWithScheme(control, scheme);
    for (State state : kZUVTextControlStates) EXPECT_TRUE(same(control.color(El::Text, state), c.onSurfaceColor()));
  }
  ASSERT_NE(hexIn(*c.errorColor(), dark()), hexIn(red, dark()));  // so the two cases below differ
  // Underlined: assistive labels red while normal or editing, the scheme's
  // error colour at 0.6 when disabled. Filled: red at 0.6.
  ZUVTextControl underlined(Kind::UnderlinedTextField);
  vqdc_applyErrorThemeWithScheme(underlined, scheme);
  ZUVTextControl filled(Kind::FilledTextField);
  vqdc_applyErrorThemeWithScheme(filled, scheme);
  for (El label : {El::LeadingAssistiveLabel, El::TrailingAssistiveLabel}) {
    EXPECT_TRUE(same(underlined.color(label, State::Normal), red));
    EXPECT_TRUE(same(underlined.color(label, State::Editing), red));
    EXPECT_TRUE(same(underlined.color(label, State::Disabled), c.errorColor()->withAlphaComponent(0.6)));
    EXPECT_TRUE(same(filled.color(label, State::Disabled), red.withAlphaComponent(0.6)));
  }
  EXPECT_TRUE(same(underlined.controlTintColor(), red));
  EXPECT_TRUE(same(underlined.color(El::NormalLabel, State::Editing), red));
  ZUVTextControl area(Kind::OutlinedTextArea);
  vqdc_applyErrorThemeWithScheme(area, scheme);
  EXPECT_TRUE(same(area.color(El::Outline, State::Editing), c.errorColor()));
  EXPECT_TRUE(same(area.textView()->tintColor(), c.errorColor()));
}

TEST(ZUVTextControlThemeTest, FontsExactWithoutScalingAndPreferredWithIt) {
  VQDCTypographyScheme scheme(uikit::branding::VQDCTypographySchemeDefaultsKestrine201808);
  for (Kind kind : kKinds) {
    ZUVTextControl control(kind);
    vqdc_applyTypographyScheme(control, scheme);
    EXPECT_EQ(control.textFont(), scheme.body1()->font);
    EXPECT_EQ(control.leadingAssistiveLabelFont, scheme.fontForStyle(uikit::branding::VQDCTypographyStyle::caption)->font);
    EXPECT_EQ(control.trailingAssistiveLabelFont, control.leadingAssistiveLabelFont);
  }
  // The text area puts its text font on its text view.
  ZUVTextControl area(Kind::OutlinedTextArea);
  vqdc_applyTypographyScheme(area, scheme);
  EXPECT_EQ(area.textView()->font, scheme.body1()->font);

  // Scaling on, fonts without curves: the scheme's preferred fonts for the
  // control's traits.
  VQDCTypographyScheme typeScale(uikit::branding::VQDCTypographySchemeDefaultsTypeScale201808);
  typeScale.setUseCurrentContentSizeCategoryWhenApplied(true);
  ZUVTextControl field(Kind::FilledTextField);
  vqdc_applyTypographyScheme(field, typeScale);
  const auto traits = field.traitCollection();
  EXPECT_EQ(field.textFont(), typeScale.preferredFontForTextStyle(uikit::branding::VQDCTextStyle::Body1, traits)->font);
  EXPECT_EQ(field.trailingAssistiveLabelFont,
            typeScale.preferredFontForTextStyle(uikit::branding::VQDCTextStyle::Caption, traits)->font);
}

TEST(ZUVTextControlThemeTest, UnknownSchemesLeaveNoColoursOrFonts) {
  VQDCContainerScheme scheme;
  scheme.setZintraKestrineColorScheme(std::make_shared<VQDCColorScheme>("Bogus"));
  scheme.setZintraKestrineTypographyScheme(std::make_shared<VQDCTypographyScheme>(99));
  ZUVTextControl control(Kind::FilledTextField);
  vqdc_applyErrorThemeWithScheme(control, scheme);
  EXPECT_FALSE(control.textFont());
  EXPECT_FALSE(control.color(El::Text, State::Normal));
  EXPECT_TRUE(control.color(El::Underline, State::Normal));  // the fixed red needs no scheme
}

}  // namespace zuv_text_control_themes_test
