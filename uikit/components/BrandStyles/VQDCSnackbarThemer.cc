#include "uikit/components/BrandStyles/VQDCSnackbarThemer.h"

#include "uikit/branding/BrandDynamicColors.h"
#include "uikit/branding/BrandPalettes.h"
#include "uikit/branding/BrandTypography.h"
#include "uikit/branding/VQDCColorScheme.h"
#include "uikit/branding/VQDCTypographyScheme.h"
#include "uikit/components/Button/ZUVButton.h"

using platform::ui::Color;
using platform::ui::ControlState;

const std::shared_ptr<VQDCSnackbarThemer>& VQDCSnackbarThemer::sharedThemer() {
  // A function-local static is initialised once even when first reached from
  // two threads at the same time.
  static const auto* themer = new std::shared_ptr<VQDCSnackbarThemer>(std::make_shared<VQDCSnackbarThemer>());
  return *themer;
}

void VQDCSnackbarThemer::applyTheme() { applyThemeToManager(ZUVSnackbarManager::defaultManager()); }

void VQDCSnackbarThemer::applyThemeToManager(ZUVSnackbarManager& manager) {
  manager.setDelegate(sharedThemer());
  manager.messageViewBackgroundColor = VQDCVQPalette::zintraGreyPalette().tint900();
  manager.messageTextColor = VQDCVQPalette::zintraGreyPalette().tint300();
  const uikit::branding::VQDCTypographyScheme typography(
      uikit::branding::VQDCTypographySchemeDefaultsKestrine201808);
  if (auto font = typography.fontForStyle(uikit::branding::VQDCTypographyStyle::subhead1)) {
    manager.buttonFont = font->font;
  }
}

void VQDCSnackbarThemer::willPresentSnackbarWithMessageView(ZUVSnackbarMessageView& messageView) {
  auto* button = dynamic_cast<ZUVButton*>(messageView.actionButton().get());
  if (!button) return;
  button->setUppercaseTitle(false);
  button->setDisabledAlpha(1);
  button->setInkColor(Color::white(1, 0.2));
  const VQDCColorScheme scheme(VQDCColorSchemeDefaultsZintraKestrine201808);
  button->setTitleColor(scheme.inversePrimaryColor(), ControlState::Normal);
  button->setTitleColor(scheme.inversePrimaryStateContentColor(), ControlState::Highlighted);
}

void vqdc_applyColorStyleV040(ZUVSnackbarManager& manager) {
  manager.messageViewBackgroundColor = BrandDynamicColor_202124_FFFFFF();
  manager.messageTextColor = BrandDynamicColor_E8EAED_3C4043();
  manager.buttonInkColor = BrandDynamicColor_8AB4F8_1A73E8().withAlphaComponent(0.1);
  manager.disabledButtonAlpha = 1;
  manager.setButtonTitleColor(BrandDynamicColor_8AB4F8_1A73E8(), ControlState::Normal);
  manager.setButtonTitleColor(BrandDynamicColor_AECBFA_174EA6(), ControlState::Highlighted);
  manager.messageViewShadowColor = BrandDynamicColor_3C4043_3C4043_000000_050505();
}

void vqdc_applyTypographyStyleV040(ZUVSnackbarManager& manager) {
  manager.uppercaseButtonTitle = false;
  manager.buttonFont = BrandFontMedium14Footnote();
  manager.messageFont = BrandPreferredFont14Footnote();
}

void vqdc_applyBrandV040(ZUVSnackbarManager& manager) {
  vqdc_applyColorStyleV040(manager);
  vqdc_applyTypographyStyleV040(manager);
}
