#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TraitCollection.h"
#include "uikit/branding/BrandElevationColors.h"  // vqdc_colorWithTraitCollection

// The brand blue of bars: light #1A73E8 (high contrast #185ABC), dark
// #8AB4F8 (high contrast #AECBFA).
platform::ui::Color QEMBrandBlueColor();
// The brand grey of unselected bottom-bar items.
platform::ui::Color QEMBrandGreyColor();

// The navigation-bar brand style: brand tint, title colours and fonts, a
// standard appearance with the default background and a transparent
// scroll-edge appearance without shadow.
void vqdc_applyBrandV064(platform::ui::NavigationController& navigationController);

// The bottom-bar brand style: elevation 3, colours, typography, item margin 2.
void vqdc_applyBrandV040(platform::ui::TabBar& bar);
void vqdc_applyColorStyleV040(platform::ui::TabBar& bar);
void vqdc_applyTypographyStyleV040(platform::ui::TabBar& bar);

class BottomNavigationBarBrandingHelperV040 {
 public:
  BottomNavigationBarBrandingHelperV040() = delete;
  // Tints the bar with |color| and, with the overlay enabled, re-tints it
  // whenever its colour appearance or elevation changes.
  static void setBarSurfaceColor(platform::ui::TabBar& bar, const platform::ui::Color& color,
                                 bool elevationOverlayEnabledForDarkMode);
  // The colour resolved for the bar's traits and elevation, at alpha 0.96,
  // as the bar tint.
  static void setBarTintColorWithResolvedColor(platform::ui::TabBar& bar, const platform::ui::Color& color,
                                               bool lightenColorByElevation);
};
