#include "uikit/components/BrandStyles/VQDCButtonThemers.h"

#include <optional>

#include "uikit/branding/BrandPalettes.h"

using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::EdgeInsets;
using uikit::branding::VQDCTypographyScheme;

namespace {

const VQDCVQPalette& grey() { return VQDCVQPalette::zintraGreyPalette(); }

constexpr EdgeInsets kWideInsets{9, 24, 9, 24};
constexpr EdgeInsets kTextInsets{9, 8, 9, 8};

// What the four older looks share: titles as written, never faded, corner
// radius 4, the brand button font for the normal state only.
void applyCommon(ZUVButton& button, EdgeInsets insets) {
  button.setUppercaseTitle(false);
  button.setDisabledAlpha(1);
  button.setContentEdgeInsets(insets);
  button.setCornerRadius(4);
  const VQDCTypographyScheme typography(uikit::branding::VQDCTypographySchemeDefaultsKestrine201808);
  VQDCButtonTypographyThemer::applyTypographySchemeToButton(&typography, button);
}

void applyFloatingCommon(ZUVFloatingButton& button, double normalElevation, double highlightedElevation) {
  button.setUppercaseTitle(false);
  button.setDisabledAlpha(1);
  button.setBackgroundColorForState(Color::white(), ControlState::Normal);
  button.setElevationForState(normalElevation, ControlState::Normal);
  button.setElevationForState(highlightedElevation, ControlState::Highlighted);
  for (auto shape : {ZUVFloatingButtonShape::Default, ZUVFloatingButtonShape::Mini}) {
    button.setMinimumSize({120, 48}, shape, ZUVFloatingButtonMode::Expanded);
    button.setMaximumSize({236, 0}, shape, ZUVFloatingButtonMode::Expanded);
  }
  const VQDCTypographyScheme typography(uikit::branding::VQDCTypographySchemeDefaultsKestrine201808);
  VQDCButtonTypographyThemer::applyTypographySchemeToButton(&typography, button);
}

void applyPrimaryFloating(ZUVFloatingButton& button, const ZUVBasicColorScheme& scheme, double normalElevation,
                          double highlightedElevation) {
  applyFloatingCommon(button, normalElevation, highlightedElevation);
  button.setInkColor(scheme.primaryColor.withAlphaComponent(0.16));
  button.setTintColor(scheme.primaryColor);
  button.setTitleColor(scheme.primaryColor, ControlState::Normal);
}

}  // namespace

ZUVBasicColorScheme VQDCDefaultButtonColorScheme() {
  return {VQDCVQPalette::zintraBluePalette().tint600()};
}

void VQDCFilledButtonThemer::applyTheme(ZUVButton& button) { applyTheme(VQDCDefaultButtonColorScheme(), button); }
void VQDCFilledButtonThemer::applyTheme(const ZUVBasicColorScheme& scheme, ZUVButton& button) {
  applyCommon(button, kWideInsets);
  button.setBackgroundColorForState(scheme.primaryColor, ControlState::Normal);
  button.setBackgroundColorForState(grey().tint100(), ControlState::Disabled);
  button.setTitleColor(Color::white(), ControlState::Normal);
  button.setTitleColor(grey().tint600(), ControlState::Disabled);
  button.setElevationForState(3, ControlState::Highlighted);
  button.setInkColor(Color::white(1, 0.12));
  button.setShadowColorForState(scheme.primaryColor, ControlState::Normal);
}

void VQDCHairlineButtonThemer::applyTheme(ZUVButton& button) { applyTheme(VQDCDefaultButtonColorScheme(), button); }
void VQDCHairlineButtonThemer::applyTheme(const ZUVBasicColorScheme& scheme, ZUVButton& button) {
  applyCommon(button, kWideInsets);
  button.setBackgroundColorForState(Color::clear(), ControlState::Normal);
  button.setBackgroundColorForState(Color::clear(), ControlState::Disabled);
  button.setTitleColor(scheme.primaryColor, ControlState::Normal);
  button.setTitleColor(grey().tint600(), ControlState::Disabled);
  button.setBorderColorForState(grey().tint300(), ControlState::Normal);
  button.setBorderColorForState(grey().tint100(), ControlState::Disabled);
  button.setBorderWidthForState(1, ControlState::Normal);
  button.setInkColor(scheme.primaryColor.withAlphaComponent(0.12));
}

void VQDCProtectedButtonThemer::applyTheme(ZUVButton& button) { applyTheme(VQDCDefaultButtonColorScheme(), button); }
void VQDCProtectedButtonThemer::applyTheme(const ZUVBasicColorScheme& scheme, ZUVButton& button) {
  applyCommon(button, kWideInsets);
  button.setBackgroundColorForState(Color::white(), ControlState::Normal);
  button.setBackgroundColorForState(grey().tint100(), ControlState::Disabled);
  button.setTitleColor(scheme.primaryColor, ControlState::Normal);
  button.setTitleColor(grey().tint600(), ControlState::Disabled);
  button.setElevationForState(1, ControlState::Normal);
  button.setElevationForState(3, ControlState::Highlighted);
  button.setElevationForState(0, ControlState::Disabled);
  button.setInkColor(scheme.primaryColor.withAlphaComponent(0.12));
}

void VQDCTextButtonThemer::applyTheme(ZUVButton& button) { applyTheme(VQDCDefaultButtonColorScheme(), button); }
void VQDCTextButtonThemer::applyTheme(const ZUVBasicColorScheme& scheme, ZUVButton& button) {
  applyCommon(button, kTextInsets);
  button.setBackgroundColorForState(Color::clear(), ControlState::Normal);
  button.setBackgroundColorForState(Color::clear(), ControlState::Disabled);
  button.setTitleColor(scheme.primaryColor, ControlState::Normal);
  button.setTitleColor(grey().tint600(), ControlState::Disabled);
  button.setInkColor(scheme.primaryColor.withAlphaComponent(0.12));
}

void VQDCFloatingButtonPrimaryThemer::applyTheme(ZUVFloatingButton& button, const ZUVBasicColorScheme& scheme) {
  applyPrimaryFloating(button, scheme, 6, 12);
}

void VQDCFloatingButtonSecondaryThemer::applyTheme(ZUVFloatingButton& button, const ZUVBasicColorScheme& scheme) {
  applyPrimaryFloating(button, scheme, 1, 6);
}

void VQDCFloatingButtonBrandedThemer::applyTheme(ZUVFloatingButton& button) {
  applyFloatingCommon(button, 6, 12);
  button.setInkColor(grey().tint300().withAlphaComponent(0.16));
  button.setImage(VQDCBrandedCreateImage(), ControlState::Normal);
  button.setContentEdgeInsets({10, 10, 10, 10}, ZUVFloatingButtonShape::Default, ZUVFloatingButtonMode::Normal);
  button.setTitleColor(grey().tint700(), ControlState::Normal);
}

platform::ui::Image::Ptr VQDCBrandedCreateImage() {
  return platform::ui::Image::named("cic_create_36pt", std::string("ZintraKitBrandStyles"));
}

void VQDCButtonTypographyThemer::applyTypographySchemeToButton(const uikit::branding::VQDCTypographyScheming* scheme,
                                                               ZUVButton& button) {
  for (uint32_t state = 0; state <= 7; ++state) button.setTitleFontForState(std::nullopt, state);
  if (!scheme) return;
  if (auto font = scheme->button()) button.setTitleFontForState(font->font, ControlState::Normal);
}

std::shared_ptr<ZUVButton> vqdc_filledButton() {
  auto button = ZUVButton::create();
  VQDCFilledButtonThemer::applyTheme(*button);
  return button;
}

std::shared_ptr<ZUVButton> vqdc_hairlineButton() {
  auto button = ZUVButton::create();
  VQDCHairlineButtonThemer::applyTheme(*button);
  return button;
}

std::shared_ptr<ZUVButton> vqdc_protectedButton() {
  auto button = ZUVButton::create();
  VQDCProtectedButtonThemer::applyTheme(*button);
  return button;
}

std::shared_ptr<ZUVButton> vqdc_textButton() {
  auto button = ZUVButton::create();
  VQDCTextButtonThemer::applyTheme(*button);
  return button;
}

std::shared_ptr<ZUVFloatingButton> vqdc_primaryFABWithShape(ZUVFloatingButtonShape shape) {
  auto button = ZUVFloatingButton::create(shape);
  VQDCFloatingButtonPrimaryThemer::applyTheme(*button, VQDCDefaultButtonColorScheme());
  return button;
}

std::shared_ptr<ZUVFloatingButton> vqdc_secondaryFABWithShape(ZUVFloatingButtonShape shape) {
  auto button = ZUVFloatingButton::create(shape);
  VQDCFloatingButtonSecondaryThemer::applyTheme(*button, VQDCDefaultButtonColorScheme());
  return button;
}

std::shared_ptr<ZUVFloatingButton> vqdc_primaryFAB() { return vqdc_primaryFABWithShape(ZUVFloatingButtonShape::Default); }
std::shared_ptr<ZUVFloatingButton> vqdc_secondaryFAB() {
  return vqdc_secondaryFABWithShape(ZUVFloatingButtonShape::Default);
}

std::shared_ptr<ZUVFloatingButton> vqdc_brandedFAB() {
  auto button = ZUVFloatingButton::create();
  VQDCFloatingButtonBrandedThemer::applyTheme(*button);
  return button;
}
