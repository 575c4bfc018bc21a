#pragma once

// Puts a third-generation brand button style (a value, see
// uikit/branding/BrandButtonStyles.h) on the kit's button. Only what the
// style names is set; everything else keeps the button's own value.

#include "uikit/branding/BrandButtonStyles.h"

class ZUVButton;

// Colours, borders and elevations per state (normal, highlighted, disabled),
// the title font, the insets that fit what the button shows now (title,
// image or both), the minimum height, and the corners. The kit button has no
// capsule switch: a capsule style rounds the corners to half the minimum
// height (or the current height when taller), which holds while the button
// is laid out at that height.
void applyBrandButtonStyle(ZUVButton& button, const BrandButtonStyle& style);
