#pragma once

#include <cstdint>
#include <optional>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LayoutTypes.h"

// The twenty third-generation button styles as values a kit button takes.
// A style sets only what it names: every empty field leaves the button's own
// value alone, so a style may be applied again or over another one.

// What a style sets for one control state. The foreground is the title
// colour and the image tint together. The shadow is named by its elevation:
// the button takes the brand shadow collection's shadow for it.
struct BrandButtonStateStyle {
  std::optional<platform::ui::Color> background;
  std::optional<platform::ui::Color> foreground;
  std::optional<platform::ui::Color> border;
  std::optional<double> shadowElevation;
};

struct BrandButtonStyle {
  // Fit to content first, then keep at least |minimumHeight| (and at least
  // as wide as high).
  bool sizesToFit = false;
  std::optional<double> minimumHeight;
  // Half-height corners at every layout while on.
  std::optional<bool> capsule;
  std::optional<double> cornerRadius;
  // Applied only when the button shows image and title.
  std::optional<platform::ui::EdgeInsets> imageInsetWithImageAndTitle;
  std::optional<platform::ui::EdgeInsets> contentInsetsWithImageAndTitle;
  std::optional<platform::ui::EdgeInsets> contentInsetsWithTitleOnly;
  std::optional<platform::ui::EdgeInsets> contentInsetsWithImageOnly;
  std::optional<double> borderWidth;
  // Of the return from highlighted.
  std::optional<double> animationDuration;
  // Sets the tint adjustment mode to normal.
  bool setsTintAdjustmentModeNormal = false;
  std::optional<bool> adjustsFontForContentSizeCategory;
  std::optional<bool> adjustsImageWhenHighlighted;
  std::optional<platform::ui::Font> titleFont;
  // The preferred symbol configuration of the normal state's image, made
  // from this font.
  std::optional<platform::ui::Font> normalImageSymbolFont;

  BrandButtonStateStyle normal;
  BrandButtonStateStyle highlighted;
  BrandButtonStateStyle disabled;
};

// The image inset with image and title for a layout direction, read once
// when a style is made.
platform::ui::EdgeInsets BrandButtonImageInset(platform::ui::UserInterfaceLayoutDirection direction);

// Labelled styles.
BrandButtonStyle vq3V03_brandButtonFilled(platform::ui::UserInterfaceLayoutDirection direction);
BrandButtonStyle vq3V03_brandButtonOutlined(platform::ui::UserInterfaceLayoutDirection direction);
BrandButtonStyle vq3V03_brandButtonText(platform::ui::UserInterfaceLayoutDirection direction);
BrandButtonStyle vq3V03_brandButtonTonal(platform::ui::UserInterfaceLayoutDirection direction);
BrandButtonStyle vq3V03_brandButtonElevated(platform::ui::UserInterfaceLayoutDirection direction);
// Icon styles (no font, the title is left alone).
BrandButtonStyle vq3V03_brandButtonIconStandard();
BrandButtonStyle vq3V03_brandButtonIconStandardTinted();
BrandButtonStyle vq3V03_brandButtonIconFilled();
BrandButtonStyle vq3V03_brandButtonIconTonal();
BrandButtonStyle vq3V03_brandButtonIconOutlined();
// Floating action buttons, normal and large (no disabled values: a disabled
// floating button looks like a normal one).
BrandButtonStyle vq3V03_brandButtonBrandedFAB(platform::ui::UserInterfaceLayoutDirection direction);
BrandButtonStyle vq3V03_brandButtonSurfaceFAB(platform::ui::UserInterfaceLayoutDirection direction);
BrandButtonStyle vq3V03_brandButtonPrimaryFAB(platform::ui::UserInterfaceLayoutDirection direction);
BrandButtonStyle vq3V03_brandButtonSecondaryFAB(platform::ui::UserInterfaceLayoutDirection direction);
BrandButtonStyle vq3V03_brandButtonTertiaryFAB(platform::ui::UserInterfaceLayoutDirection direction);
BrandButtonStyle vq3V03_brandButtonBrandedLargeFAB(platform::ui::UserInterfaceLayoutDirection direction);
BrandButtonStyle vq3V03_brandButtonSurfaceLargeFAB(platform::ui::UserInterfaceLayoutDirection direction);
BrandButtonStyle vq3V03_brandButtonPrimaryLargeFAB(platform::ui::UserInterfaceLayoutDirection direction);
BrandButtonStyle vq3V03_brandButtonSecondaryLargeFAB(platform::ui::UserInterfaceLayoutDirection direction);
BrandButtonStyle vq3V03_brandButtonTertiaryLargeFAB(platform::ui::UserInterfaceLayoutDirection direction);
