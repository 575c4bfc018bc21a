#pragma once

// The older button themers: each themes a kit button or floating button from
// one primary colour (blue 600 by default) and the brand palettes' fixed
// tints, and the factories that return a new, themed control.

#include <memory>

#include "uikit/branding/VQDCTypographyScheme.h"
#include "uikit/components/Button/ZUVButton.h"
#include "uikit/components/FloatingButton/ZUVFloatingButton.h"
#include "uikit/components/Schemes/ZUVBasicColorScheme.h"

// The older themers' default: the basic scheme of blue 600.
ZUVBasicColorScheme VQDCDefaultButtonColorScheme();

struct VQDCFilledButtonThemer {
  static void applyTheme(ZUVButton& button);
  static void applyTheme(const ZUVBasicColorScheme& scheme, ZUVButton& button);
};
struct VQDCHairlineButtonThemer {
  static void applyTheme(ZUVButton& button);
  static void applyTheme(const ZUVBasicColorScheme& scheme, ZUVButton& button);
};
struct VQDCProtectedButtonThemer {
  static void applyTheme(ZUVButton& button);
  static void applyTheme(const ZUVBasicColorScheme& scheme, ZUVButton& button);
};
struct VQDCTextButtonThemer {
  static void applyTheme(ZUVButton& button);
  static void applyTheme(const ZUVBasicColorScheme& scheme, ZUVButton& button);
};

struct VQDCFloatingButtonPrimaryThemer {
  static void applyTheme(ZUVFloatingButton& button, const ZUVBasicColorScheme& scheme);
};
struct VQDCFloatingButtonSecondaryThemer {
  static void applyTheme(ZUVFloatingButton& button, const ZUVBasicColorScheme& scheme);
};
struct VQDCFloatingButtonBrandedThemer {
  static void applyTheme(ZUVFloatingButton& button);
};

// The "cic_create_36pt" image of the brand styles' resource bundle (none
// when the bundle lacks it).
platform::ui::Image::Ptr VQDCBrandedCreateImage();

struct VQDCButtonTypographyThemer {
  // Clears the title font of states 0 to 7, then sets the scheme's button
  // font for the normal state. Without a scheme every title font is cleared.
  static void applyTypographySchemeToButton(const uikit::branding::VQDCTypographyScheming* scheme, ZUVButton& button);
};

std::shared_ptr<ZUVButton> vqdc_filledButton();
std::shared_ptr<ZUVButton> vqdc_hairlineButton();
std::shared_ptr<ZUVButton> vqdc_protectedButton();
std::shared_ptr<ZUVButton> vqdc_textButton();
std::shared_ptr<ZUVFloatingButton> vqdc_primaryFABWithShape(ZUVFloatingButtonShape shape);
std::shared_ptr<ZUVFloatingButton> vqdc_secondaryFABWithShape(ZUVFloatingButtonShape shape);
std::shared_ptr<ZUVFloatingButton> vqdc_primaryFAB();
std::shared_ptr<ZUVFloatingButton> vqdc_secondaryFAB();
std::shared_ptr<ZUVFloatingButton> vqdc_brandedFAB();
