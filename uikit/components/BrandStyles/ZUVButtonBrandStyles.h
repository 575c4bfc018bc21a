#pragma once

// The brand's looks for the kit's button. Each sets colours per state, the
// ink colour, the title font, the corner radius and the disabled alpha;
// titles, images, insets and actions stay the caller's.

class ZUVButton;

// The primary action: filled with the brand's primary colour.
void applyBrandFilledButtonStyle(ZUVButton& button);
// A secondary action: the title in the primary colour on no background.
void applyBrandTextButtonStyle(ZUVButton& button);
// A quiet action (close buttons): grey title and image on no background,
// darker while highlighted, paler while disabled, never faded as a whole.
void vqdc_applyBrandWithGreyTextStyleV052(ZUVButton& button);
