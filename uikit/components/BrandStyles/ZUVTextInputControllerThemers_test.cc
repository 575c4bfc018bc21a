#include "uikit/components/BrandStyles/ZUVTextInputControllerThemers.h"

#include <gtest/gtest.h>

#include "uikit/branding/BrandColorTestSupport.h"
#include "uikit/branding/VQDCTypographyScheme.h"

namespace zuv_text_input_controller_themers_test {

using brand_test::hexIn;
using brand_test::light;
using uikit::branding::VQDCTypographyScheme;
using uikit::branding::VQDCTypographyStyle;
using Kind = ZUVTextInputControllerKind;

platform::ui::Font defaultsFont(VQDCTypographyStyle style) {
  return VQDCTypographyScheme(uikit::branding::VQDCTypographySchemeDefaultsKestrine201808).fontForStyle(style)->font;
}

TEST(ZUVTextInputControllerThemerTest, FilledFactoryUsesThe201808SchemeAndBody1) {
  auto input = std::make_shared<ZUVTextInput>();
  auto controller = vqdc_filledControllerWithTextInput(input);
  EXPECT_EQ(controller->textInput(), input);
  EXPECT_EQ(hexIn(*controller->activeColor, light()), 0x1A73E8u);  // blue 600
  EXPECT_EQ(controller->textInputFont(), defaultsFont(VQDCTypographyStyle::body1));
  EXPECT_EQ(input->font, defaultsFont(VQDCTypographyStyle::body1));
  EXPECT_EQ(controller->leadingUnderlineLabelFont, defaultsFont(VQDCTypographyStyle::caption));
  const VQDCColorScheme scheme(VQDCColorSchemeDefaultsZintraKestrine201808);
  EXPECT_NEAR(controller->disabledColor->resolved(light()).alphaComponent(), 0.38, 1e-9);
  EXPECT_NEAR(controller->borderFillColor->resolved(light()).alphaComponent(), 0.12, 1e-9);
  EXPECT_EQ(hexIn(*input->textColor, light()), hexIn(*scheme.onSurfaceColor(), light()));
  EXPECT_EQ(hexIn(*controller->floatingPlaceholderActiveColor, light()), 0x1A73E8u);
}

TEST(ZUVTextInputControllerThemerTest, OutlinedColoursAndFloatingPlaceholdersOnlyWhereOffered) {
  const VQDCColorScheme scheme(VQDCColorSchemeDefaultsZintraKestrine201808);
  auto outlined = vqdc_outlinedControllerWithColorScheme(Kind::Outlined, scheme, nullptr);
  EXPECT_EQ(hexIn(*outlined->normalColor, light()), 0x5F6368u);  // grey 700
  EXPECT_EQ(hexIn(*outlined->textInput()->borderView.fillColor, light()), 0x5F6368u);
  EXPECT_EQ(hexIn(*outlined->disabledColor, light()), hexIn(*scheme.hairlineColor(), light()));
  EXPECT_TRUE(outlined->floatingPlaceholderNormalColor);
  EXPECT_EQ(vqdc_outlinedControllerWithTextInput(Kind::OutlinedTextArea, nullptr)->kind(), Kind::OutlinedTextArea);

  ZUVTextInputController filled(Kind::Filled, nullptr);
  VQDCTextInputControllerOutlinedColorThemer::applyColorSchemeToController(scheme, filled);
  EXPECT_FALSE(filled.floatingPlaceholderNormalColor);
  EXPECT_TRUE(filled.clearButtonTintColor);
}

TEST(ZUVTextInputControllerThemerTest, OlderOutlinedThemeAndNoScheme) {
  ZUVTextInputController untouched(Kind::Outlined, nullptr);
  VQDCTextInputControllerOutlinedColorThemer::applyToWithScheme(untouched, nullptr);
  VQDCTextInputControllerOutlinedColorThemer::applyToTextAreaWithScheme(untouched, nullptr);
  EXPECT_FALSE(untouched.activeColor);
  EXPECT_FALSE(untouched.textInput()->textColor);

  ZUVTextInputController area(Kind::OutlinedTextArea, nullptr);
  VQDCTextInputControllerOutlinedColorThemer::applyToTextArea(area);
  EXPECT_EQ(hexIn(*area.activeColor, light()), 0x1A73E8u);
  EXPECT_EQ(hexIn(*area.errorColor, light()), 0xD93025u);                          // red 600
  EXPECT_EQ(hexIn(*area.textInput()->borderView.strokeColor, light()), 0xDADCE0u);  // grey 300
  EXPECT_EQ(hexIn(*area.clearButtonTintColor, light()), 0x3C4043u);               // grey 800
}

TEST(ZUVTextInputControllerThemerTest, ClassDefaultsOnlyThroughOfferedSetters) {
  ZUVTextInputControllerFontDefaults defaults;
  VQDCTextFieldFontThemer::applyToAllInstancesOfClass({&defaults, false, false, false, false});
  EXPECT_FALSE(defaults.textInputFont || defaults.inlinePlaceholderFont || defaults.leadingUnderlineLabelFont ||
               defaults.trailingUnderlineLabelFont);
  VQDCTextFieldFontThemer::applyToAllInstancesOfClass({nullptr, true, true, true, true});

  VQDCTextFieldFontThemer::applyToAllInstancesOfClass(ZUVTextInputController::controllerClass(Kind::Outlined));
  ZUVTextInputController controller(Kind::Outlined, nullptr);
  EXPECT_EQ(controller.textInputFont(), defaultsFont(VQDCTypographyStyle::body1));
  EXPECT_EQ(ZUVTextInputController::fontDefaults(Kind::Outlined).trailingUnderlineLabelFont,
            defaultsFont(VQDCTypographyStyle::caption));
}

}  // namespace zuv_text_input_controller_themers_test
