#pragma once

// Brand version 052 of the open-search bar: second-generation colour
// tokens, the brand's body font for the placeholder, and a background that
// follows the bar's elevation and appearance.

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "uikit/components/OpenSearch/VQDCOpenSearchBarView.h"

void vqdc_applyBrandV052(VQDCOpenSearchBarView& barView);

struct VQDCOpenSearchBarViewBrandingHelperV052 {
  // Always on.
  static bool elevationOverlayEnabled() { return true; }
  // |color| for the bar's traits and absolute elevation (lightened in dark
  // style when |elevationOverlayEnabled|).
  static platform::ui::Color getBackgroundColorForOpenSearchBarView(const VQDCOpenSearchBarView& barView,
                                                                    const platform::ui::Color& color,
                                                                    bool elevationOverlayEnabled);
  // When enabled: re-colours the bar for each new elevation. When not,
  // nothing is installed and an existing callback stays.
  static void applyElevationDidChangeBlockForOpenSearchBarView(VQDCOpenSearchBarView& barView,
                                                               const platform::ui::Color& color,
                                                               bool elevationOverlayEnabled);
  // Re-colours the bar when its colour appearance changes.
  static void applyTraitCollectionDidChangeBlockForOpenSearchBarView(VQDCOpenSearchBarView& barView,
                                                                     const platform::ui::Color& color,
                                                                     bool elevationOverlayEnabled);
};

// The brand sans at 16 points scaled for the Body style: Regular, or Medium
// while Bold Text is on (read from the current traits at the call).
platform::ui::Font BrandFontRegular16Body();
