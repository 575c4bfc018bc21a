#pragma once

// The brand looks of the kit's snackbar manager: the older themer (grey
// message view, kit-button actions in the inverse primary colour) and brand
// version 040 (colour and font tokens).

#include <memory>

#include "uikit/components/Snackbar/ZUVSnackbarManager.h"

class VQDCSnackbarThemer : public ZUVSnackbarManagerDelegate {
 public:
  // Themes the kit's shared default manager.
  static void applyTheme();
  // Makes the one shared themer on first use and sets it as |manager|'s
  // delegate; grey 900 message views, grey 300 text, the subhead1 button font.
  static void applyThemeToManager(ZUVSnackbarManager& manager);
  // The shared themer (made on first use, lives for the process).
  static const std::shared_ptr<VQDCSnackbarThemer>& sharedThemer();

  // Styles a kit-button action; any other action button keeps its look.
  void willPresentSnackbarWithMessageView(ZUVSnackbarMessageView& messageView) override;
};

void vqdc_applyColorStyleV040(ZUVSnackbarManager& manager);
void vqdc_applyTypographyStyleV040(ZUVSnackbarManager& manager);
void vqdc_applyBrandV040(ZUVSnackbarManager& manager);
