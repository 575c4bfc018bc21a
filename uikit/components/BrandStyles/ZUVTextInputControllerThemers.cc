#include "uikit/components/BrandStyles/ZUVTextInputControllerThemers.h"

#include "uikit/branding/BrandPalettes.h"
#include "uikit/branding/VQDCTypographyScheme.h"
#include "uikit/components/BrandStyles/VQDCButtonThemers.h"

using uikit::branding::VQDCTypographyScheme;
using uikit::branding::VQDCTypographyStyle;

namespace {

const VQDCVQPalette& greyTints() { return VQDCVQPalette::zintraGreyPalette(); }

struct ControllerFonts {
  std::optional<platform::ui::Font> body, caption;
};

ControllerFonts defaultControllerFonts() {
  const VQDCTypographyScheme scheme(uikit::branding::VQDCTypographySchemeDefaultsKestrine201808);
  ControllerFonts fonts;
  if (auto body = scheme.fontForStyle(VQDCTypographyStyle::body1)) fonts.body = body->font;
  if (auto caption = scheme.fontForStyle(VQDCTypographyStyle::caption)) fonts.caption = caption->font;
  return fonts;
}

void applyOlderOutlined(ZUVTextInputController& k, const ZUVBasicColorScheme* scheme) {
  if (!scheme) return;
  k.activeColor = scheme->primaryColor;
  k.errorColor = VQDCVQPalette::zintraRedPalette().tint600();
  k.floatingPlaceholderNormalColor = greyTints().tint700();
  k.inlinePlaceholderColor = greyTints().tint700();
  k.leadingUnderlineLabelTextColor = greyTints().tint700();
  k.trailingUnderlineLabelTextColor = greyTints().tint700();
  k.normalColor = greyTints().tint700();
  k.textInput()->borderView.strokeColor = greyTints().tint300();
  k.textInput()->textColor = greyTints().tint800();
  k.clearButtonTintColor = greyTints().tint800();
}

ZUVTextInputControllerKind outlinedKind(ZUVTextInputControllerKind kind) {
  return kind == ZUVTextInputControllerKind::OutlinedTextArea ? kind : ZUVTextInputControllerKind::Outlined;
}

}  // namespace

void VQDCTextInputControllerFilledColorThemer::applyColorSchemeToFilledController(const VQDCColorScheme& c,
                                                                                  ZUVTextInputController& k) {
  // Of the kit's own filled colour themer only these two remain in effect.
  k.errorColor = c.errorColor();
  if (c.onSurfaceColor()) k.disabledColor = c.onSurfaceColor()->withAlphaComponent(0.38);
  if (c.onSurfaceColorVariant()) k.borderFillColor = c.onSurfaceColorVariant()->withAlphaComponent(0.12);
  k.normalColor = c.onSurfaceColorVariant();
  k.inlinePlaceholderColor = c.onSurfaceColorVariant();
  k.leadingUnderlineLabelTextColor = c.onSurfaceColorVariant();
  k.trailingUnderlineLabelTextColor = c.onSurfaceColorVariant();
  k.textInput()->textColor = c.onSurfaceColor();
  k.activeColor = c.primaryColor();
  k.floatingPlaceholderNormalColor = c.onSurfaceColorVariant();
  k.floatingPlaceholderActiveColor = c.primaryColor();
  k.clearButtonTintColor = c.onSurfaceColor();
}

void VQDCTextInputControllerOutlinedColorThemer::applyColorSchemeToController(const VQDCColorScheme& c,
                                                                              ZUVTextInputController& k) {
  k.activeColor = c.primaryColor();
  k.errorColor = c.errorColor();
  k.normalColor = greyTints().tint700();
  k.disabledColor = c.hairlineColor();
  k.inlinePlaceholderColor = c.onSurfaceColorVariant();
  k.leadingUnderlineLabelTextColor = c.onSurfaceColorVariant();
  k.trailingUnderlineLabelTextColor = c.onSurfaceColorVariant();
  k.textInput()->textColor = c.onSurfaceColor();
  k.textInput()->borderView.fillColor = greyTints().tint700();
  k.textInput()->borderView.strokeColor = c.hairlineColor();
  k.clearButtonTintColor = c.onSurfaceColorVariant();
  if (k.supportsFloatingPlaceholder()) {
    k.floatingPlaceholderNormalColor = c.onSurfaceColorVariant();
    k.floatingPlaceholderActiveColor = c.primaryColor();
  }
}

void VQDCTextInputControllerOutlinedColorThemer::applyToWithScheme(ZUVTextInputController& controller,
                                                                   const ZUVBasicColorScheme* scheme) {
  applyOlderOutlined(controller, scheme);
}

void VQDCTextInputControllerOutlinedColorThemer::applyTo(ZUVTextInputController& controller) {
  const ZUVBasicColorScheme scheme = VQDCDefaultButtonColorScheme();
  applyToWithScheme(controller, &scheme);
}

void VQDCTextInputControllerOutlinedColorThemer::applyToTextAreaWithScheme(ZUVTextInputController& controller,
                                                                           const ZUVBasicColorScheme* scheme) {
  applyOlderOutlined(controller, scheme);
}

void VQDCTextInputControllerOutlinedColorThemer::applyToTextArea(ZUVTextInputController& controller) {
  const ZUVBasicColorScheme scheme = VQDCDefaultButtonColorScheme();
  applyToTextAreaWithScheme(controller, &scheme);
}

void VQDCTextFieldFontThemer::applyTo(ZUVTextInputController& controller) {
  const ControllerFonts fonts = defaultControllerFonts();
  controller.setTextInputFont(fonts.body);
  controller.inlinePlaceholderFont = fonts.body;
  controller.leadingUnderlineLabelFont = fonts.caption;
  controller.trailingUnderlineLabelFont = fonts.caption;
}

void VQDCTextFieldFontThemer::applyToAllInstancesOfClass(const ZUVTextInputControllerClass& controllerClass) {
  if (!controllerClass.defaults) return;
  const ControllerFonts fonts = defaultControllerFonts();
  auto& defaults = *controllerClass.defaults;
  if (controllerClass.respondsToTextInputFontDefault) defaults.textInputFont = fonts.body;
  if (controllerClass.respondsToInlinePlaceholderFontDefault) defaults.inlinePlaceholderFont = fonts.body;
  if (controllerClass.respondsToLeadingUnderlineLabelFontDefault) defaults.leadingUnderlineLabelFont = fonts.caption;
  if (controllerClass.respondsToTrailingUnderlineLabelFontDefault) defaults.trailingUnderlineLabelFont = fonts.caption;
}

std::shared_ptr<ZUVTextInputController> vqdc_filledControllerWithTextInput(std::shared_ptr<ZUVTextInput> input) {
  const VQDCColorScheme scheme(VQDCColorSchemeDefaultsZintraKestrine201808);
  return vqdc_filledControllerWithTextInput(std::move(input), scheme);
}

std::shared_ptr<ZUVTextInputController> vqdc_filledControllerWithTextInput(std::shared_ptr<ZUVTextInput> input,
                                                                           const VQDCColorScheme& scheme) {
  auto controller = std::make_shared<ZUVTextInputController>(ZUVTextInputControllerKind::Filled, std::move(input));
  VQDCTextInputControllerFilledColorThemer::applyColorSchemeToFilledController(scheme, *controller);
  VQDCTextFieldFontThemer::applyTo(*controller);
  return controller;
}

std::shared_ptr<ZUVTextInputController> vqdc_outlinedControllerWithTextInput(ZUVTextInputControllerKind kind,
                                                                             std::shared_ptr<ZUVTextInput> input) {
  const VQDCColorScheme scheme(VQDCColorSchemeDefaultsZintraKestrine201808);
  return vqdc_outlinedControllerWithColorScheme(kind, scheme, std::move(input));
}

std::shared_ptr<ZUVTextInputController> vqdc_outlinedControllerWithColorScheme(ZUVTextInputControllerKind kind,
                                                                               const VQDCColorScheme& scheme,
                                                                               std::shared_ptr<ZUVTextInput> input) {
  auto controller = std::make_shared<ZUVTextInputController>(outlinedKind(kind), std::move(input));
  VQDCTextInputControllerOutlinedColorThemer::applyColorSchemeToController(scheme, *controller);
  VQDCTextFieldFontThemer::applyTo(*controller);
  return controller;
}

std::shared_ptr<ZUVTextInputController> vqdc_outlinedControllerWithTextInputScheme(
    ZUVTextInputControllerKind kind, std::shared_ptr<ZUVTextInput> input, const ZUVBasicColorScheme* scheme) {
  auto controller = std::make_shared<ZUVTextInputController>(outlinedKind(kind), std::move(input));
  if (controller->kind() == ZUVTextInputControllerKind::OutlinedTextArea) {
    VQDCTextInputControllerOutlinedColorThemer::applyToTextAreaWithScheme(*controller, scheme);
  } else {
    VQDCTextInputControllerOutlinedColorThemer::applyToWithScheme(*controller, scheme);
  }
  VQDCTextFieldFontThemer::applyTo(*controller);
  return controller;
}
