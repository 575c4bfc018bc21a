#pragma once

// The scheme themes of the kit's button and floating button: colours from
// the brand colour scheme, fonts from the brand typography scheme, both
// taken from a container scheme. A container without a typography scheme
// gets a new default one where the theme says so; a missing colour scheme
// leaves the colours as they were.

#include "platform/ui/Image.h"
#include "uikit/branding/VQDCContainerScheme.h"
#include "uikit/components/Button/ZUVButton.h"
#include "uikit/components/FloatingButton/ZUVFloatingButton.h"

// Button themes from a container scheme.
void vqdc_applyFilledThemeWithScheme(ZUVButton& button, const VQDCContainerScheme& scheme);
void vqdc_applyHairlineThemeWithScheme(ZUVButton& button, const VQDCContainerScheme& scheme);
void vqdc_applyProtectedThemeWithScheme(ZUVButton& button, const VQDCContainerScheme& scheme);
void vqdc_applyTextThemeWithScheme(ZUVButton& button, const VQDCContainerScheme& scheme);
void vqdc_applyGreyTextThemeWithScheme(ZUVButton& button, const VQDCContainerScheme& scheme);

// Title fonts from a typography scheme (each through the button typography
// themer; the filled one makes a default scheme when given none).
void vqdc_applyFilledTypographyThemeWithScheme(ZUVButton& button,
                                               const uikit::branding::VQDCTypographyScheming* scheme);
void vqdc_applyHairlineThemeWithTypographyScheme(ZUVButton& button,
                                                 const uikit::branding::VQDCTypographyScheming* scheme);
void vqdc_applyProtectedButtonThemeWithTypographyScheme(ZUVButton& button,
                                                        const uikit::branding::VQDCTypographyScheming* scheme);
void vqdc_applyTextThemeWithTypographyScheme(ZUVButton& button,
                                             const uikit::branding::VQDCTypographyScheming* scheme);

// Colour appliers.
void vqdc_applyPrimaryOverSurfaceWithColorScheme(ZUVButton& button, const VQDCColorScheme& scheme);
void vqdc_applyOnSurfaceOverSurfaceWithColorScheme(ZUVButton& button, const VQDCColorScheme& scheme);
void vqdc_applyOnSecondaryOverSecondaryWithColorScheme(ZUVButton& button, const VQDCColorScheme& scheme);
void vqdc_applyOnPrimaryOverPrimaryWithColorScheme(ZUVButton& button, const VQDCColorScheme& scheme);
void vqdc_applyOnSurfaceVariantWithColorScheme(ZUVButton& button, const VQDCColorScheme& scheme);
// Clear for the normal and the disabled state.
void setBackgroundColorToClearColor(ZUVButton& button);

// Floating-button themes.
void vqdc_applyUnbrandedThemeWithScheme(ZUVFloatingButton& button, const VQDCContainerScheme& scheme);
void vqdc_applyBrandedThemeWithScheme(ZUVFloatingButton& button, const VQDCContainerScheme& scheme);
void vqdc_applySecondaryThemeWithScheme(ZUVFloatingButton& button, const VQDCContainerScheme& scheme);
void vqdc_applyFilledThemeWithScheme(ZUVFloatingButton& button, const VQDCContainerScheme& scheme);
void vqdc_applyUnbrandedThemeWithColorScheme(ZUVFloatingButton& button, const VQDCColorScheme& scheme);
void vqdc_applyBrandedThemeWithColorScheme(ZUVFloatingButton& button, const VQDCColorScheme& scheme);
void vqdc_applyFilledThemeWithColorScheme(ZUVFloatingButton& button, const VQDCColorScheme& scheme);
void vqdc_applyThemeWithTypographyScheme(ZUVFloatingButton& button,
                                         const uikit::branding::VQDCTypographyScheming* scheme);
// Expanded-mode bounds for both shapes; the shape scheme is not read.
void vqdc_applyThemeWithShapeScheme(ZUVFloatingButton& button, const VQDCShapeScheme* scheme);

// The four-coloured plus of the branded floating button, 36 x 36 points.
platform::ui::Image::Ptr brandedIconForLightTheme();
platform::ui::Image::Ptr vqdc_drawBrandedIconWithTop(const platform::ui::Color& top,
                                                     const platform::ui::Color& bottom,
                                                     const platform::ui::Color& right,
                                                     const platform::ui::Color& left);
