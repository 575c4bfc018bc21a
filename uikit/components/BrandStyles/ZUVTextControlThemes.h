#pragma once

// The brand themes of the kit's four text controls: fonts from the brand
// typography scheme, colours from the brand colour scheme, in a normal and
// an error variant (the error one while the input is invalid).

#include "uikit/branding/VQDCContainerScheme.h"
#include "uikit/components/TextControls/ZUVTextControl.h"

// Typography, then the colours; a container part that is missing is skipped.
void vqdc_applyThemeWithScheme(ZUVTextControl& control, const VQDCContainerScheme& scheme);
void vqdc_applyErrorThemeWithScheme(ZUVTextControl& control, const VQDCContainerScheme& scheme);

void vqdc_applyTypographyScheme(ZUVTextControl& control, const uikit::branding::VQDCTypographyScheme& scheme);
void vqdc_applyColorScheme(ZUVTextControl& control, const VQDCColorScheme& scheme);
void vqdc_applyErrorColorScheme(ZUVTextControl& control, const VQDCColorScheme& scheme);

// The outline grey (grey 600, grey 400 in dark style) and the error red
// (red 700, red 200 in dark style) of the text controls.
platform::ui::Color VQDCTextControlOutlineGrey();
platform::ui::Color VQDCTextControlErrorRed();
