#include "uikit/branding/BrandButtonStyles.h"

#include "uikit/branding/BrandButtonColorTokens.h"
#include "uikit/branding/BrandButtonFontTokens.h"

using platform::ui::Color;
using platform::ui::EdgeInsets;
using platform::ui::Font;
using platform::ui::UserInterfaceLayoutDirection;

namespace {

// The elevations of the brand scale the styles cast shadows for.
constexpr double kElevation0 = 0;
constexpr double kElevation1 = 1;
constexpr double kElevation6 = 6;

using ColorToken = Color (*)();
using FontToken = Font (*)();

// The colour tokens of one token style part; empty where the part has none.
struct PartTokens {
  ColorToken background[3];
  ColorToken foreground[3];
  ColorToken border[3];
};

#define BRAND_PART(Part)                                                                                 \
  PartTokens {                                                                                           \
    {Brand##Part##BackgroundNormalColor, Brand##Part##BackgroundHighlightedColor,                        \
     Brand##Part##BackgroundDisabledColor},                                                              \
        {Brand##Part##ForegroundNormalColor, Brand##Part##ForegroundHighlightedColor,                    \
         Brand##Part##ForegroundDisabledColor},                                                          \
    {                                                                                                    \
      nullptr, nullptr, nullptr                                                                          \
    }                                                                                                    \
  }
#define BRAND_OUTLINED_PART(Part)                                                                            \
  PartTokens {                                                                                               \
    {Brand##Part##BackgroundNormalColor, Brand##Part##BackgroundHighlightedColor,                            \
     Brand##Part##BackgroundDisabledColor},                                                                  \
        {Brand##Part##ForegroundNormalColor, Brand##Part##ForegroundHighlightedColor,                        \
         Brand##Part##ForegroundDisabledColor},                                                              \
    {                                                                                                        \
      Brand##Part##BorderNormalColor, Brand##Part##BorderHighlightedColor, Brand##Part##BorderDisabledColor \
    }                                                                                                        \
  }
#define BRAND_FAB_PART(Part)                                                                                \
  PartTokens {                                                                                              \
    {Brand##Part##BackgroundNormalColor, Brand##Part##BackgroundHighlightedColor, nullptr},                 \
        {Brand##Part##ForegroundNormalColor, Brand##Part##ForegroundHighlightedColor, nullptr}, {           \
      nullptr, nullptr, nullptr                                                                             \
    }                                                                                                       \
  }

BrandButtonStateStyle& stateOf(BrandButtonStyle& style, int index) {
  return index == 0 ? style.normal : index == 1 ? style.highlighted : style.disabled;
}

// Backgrounds, then foregrounds, then (outlined styles) borders with a
// border width of 1. Every token is asked anew.
void setColors(BrandButtonStyle& style, const PartTokens& tokens) {
  for (int i = 0; i < 3; ++i) {
    if (tokens.background[i]) stateOf(style, i).background = tokens.background[i]();
  }
  for (int i = 0; i < 3; ++i) {
    if (tokens.foreground[i]) stateOf(style, i).foreground = tokens.foreground[i]();
  }
  if (tokens.border[0]) {
    for (int i = 0; i < 3; ++i) stateOf(style, i).border = tokens.border[i]();
    style.borderWidth = 1;
  }
}

// Fit to content, at least 44 points high, capsule corners.
void setButtonShape(BrandButtonStyle& style) {
  style.sizesToFit = true;
  style.minimumHeight = 44;
  style.capsule = true;
}

BrandButtonStyle labelled(UserInterfaceLayoutDirection direction, const PartTokens& tokens, FontToken font) {
  BrandButtonStyle style;
  style.imageInsetWithImageAndTitle = BrandButtonImageInset(direction);
  style.contentInsetsWithImageAndTitle = EdgeInsets{4, 24, 4, 24};
  style.contentInsetsWithTitleOnly = EdgeInsets{4, 24, 4, 24};
  style.borderWidth = 0;
  style.animationDuration = 0.25;
  setButtonShape(style);
  style.setsTintAdjustmentModeNormal = true;
  style.adjustsFontForContentSizeCategory = true;
  style.titleFont = font();
  setColors(style, tokens);
  style.normalImageSymbolFont = style.titleFont;
  return style;
}

BrandButtonStyle icon(const PartTokens& tokens) {
  BrandButtonStyle style;
  style.contentInsetsWithImageOnly = EdgeInsets{10, 10, 10, 10};
  style.borderWidth = 0;
  style.animationDuration = 0.25;
  setButtonShape(style);
  style.setsTintAdjustmentModeNormal = true;
  setColors(style, tokens);
  return style;
}

BrandButtonStyle floating(UserInterfaceLayoutDirection direction, const PartTokens& tokens, FontToken titleFont,
                          FontToken iconFont) {
  BrandButtonStyle style;
  style.sizesToFit = true;
  style.minimumHeight = 56;
  style.cornerRadius = 16;  // the capsule switch is left as it is
  style.imageInsetWithImageAndTitle = BrandButtonImageInset(direction);
  style.contentInsetsWithImageAndTitle = EdgeInsets{4, 24, 4, 24};
  style.contentInsetsWithTitleOnly = EdgeInsets{4, 24, 4, 24};
  style.contentInsetsWithImageOnly = EdgeInsets{4, 12, 4, 12};
  style.borderWidth = 0;
  style.animationDuration = 0.25;
  style.setsTintAdjustmentModeNormal = true;
  style.adjustsFontForContentSizeCategory = true;
  style.titleFont = titleFont();
  setColors(style, tokens);
  style.adjustsImageWhenHighlighted = false;
  style.normal.shadowElevation = kElevation6;
  style.highlighted.shadowElevation = kElevation6;
  style.normalImageSymbolFont = iconFont();
  return style;
}

BrandButtonStyle large(BrandButtonStyle style, FontToken largeIconFont) {
  style.cornerRadius = 28;
  style.minimumHeight = 96;
  style.normalImageSymbolFont = largeIconFont();
  return style;
}

}  // namespace

EdgeInsets BrandButtonImageInset(UserInterfaceLayoutDirection direction) {
  return direction == UserInterfaceLayoutDirection::RightToLeft ? EdgeInsets{0, 0, 0, -16} : EdgeInsets{0, -16, 0, 0};
}

BrandButtonStyle vq3V03_brandButtonFilled(UserInterfaceLayoutDirection direction) {
  BrandButtonStyle style = labelled(direction, BRAND_PART(FilledButton), BrandFilledButtonFont);
  style.contentInsetsWithImageOnly = EdgeInsets{4, 12, 4, 12};
  return style;
}

BrandButtonStyle vq3V03_brandButtonOutlined(UserInterfaceLayoutDirection direction) {
  BrandButtonStyle style = labelled(direction, BRAND_OUTLINED_PART(OutlinedButton), BrandOutlinedButtonFont);
  style.contentInsetsWithImageOnly = EdgeInsets{4, 4, 4, 4};
  return style;
}

BrandButtonStyle vq3V03_brandButtonText(UserInterfaceLayoutDirection direction) {
  BrandButtonStyle style = labelled(direction, BRAND_PART(TextButton), BrandTextButtonFont);
  style.contentInsetsWithImageAndTitle = EdgeInsets{4, 20, 4, 16};
  style.contentInsetsWithTitleOnly = EdgeInsets{4, 12, 4, 12};
  style.contentInsetsWithImageOnly = EdgeInsets{4, 4, 4, 4};
  return style;
}

BrandButtonStyle vq3V03_brandButtonTonal(UserInterfaceLayoutDirection direction) {
  BrandButtonStyle style = labelled(direction, BRAND_PART(TonalButton), BrandTonalButtonFont);
  style.contentInsetsWithImageOnly = EdgeInsets{4, 4, 4, 4};
  return style;
}

BrandButtonStyle vq3V03_brandButtonElevated(UserInterfaceLayoutDirection direction) {
  BrandButtonStyle style = labelled(direction, BRAND_PART(ElevatedButton), BrandElevatedButtonFont);
  style.contentInsetsWithImageOnly = EdgeInsets{4, 12, 4, 12};
  style.normal.shadowElevation = kElevation1;
  style.highlighted.shadowElevation = kElevation1;
  style.disabled.shadowElevation = kElevation0;
  return style;
}

BrandButtonStyle vq3V03_brandButtonIconStandard() { return icon(BRAND_PART(IconStandardButton)); }
BrandButtonStyle vq3V03_brandButtonIconStandardTinted() { return icon(BRAND_PART(IconStandardTintedButton)); }
BrandButtonStyle vq3V03_brandButtonIconFilled() { return icon(BRAND_PART(IconFilledButton)); }
BrandButtonStyle vq3V03_brandButtonIconTonal() { return icon(BRAND_PART(IconTonalButton)); }
BrandButtonStyle vq3V03_brandButtonIconOutlined() { return icon(BRAND_OUTLINED_PART(IconOutlinedButton)); }

#define BRAND_FAB_STYLES(Kind)                                                                                \
  BrandButtonStyle vq3V03_brandButton##Kind##FAB(UserInterfaceLayoutDirection direction) {                    \
    return floating(direction, BRAND_FAB_PART(Kind##FAB), Brand##Kind##FABFont, Brand##Kind##FABIconFont);   \
  }                                                                                                           \
  BrandButtonStyle vq3V03_brandButton##Kind##LargeFAB(UserInterfaceLayoutDirection direction) {               \
    return large(vq3V03_brandButton##Kind##FAB(direction), Brand##Kind##LargeFABIconFont);                    \
  }
BRAND_FAB_STYLES(Branded)
BRAND_FAB_STYLES(Surface)
BRAND_FAB_STYLES(Primary)
BRAND_FAB_STYLES(Secondary)
BRAND_FAB_STYLES(Tertiary)
#undef BRAND_FAB_STYLES
