#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/TraitCollection.h"

// The brand sans family, by weight.
struct ZintraSansBold {
  static platform::ui::Font fontOfSize(double points) { return platform::ui::Font::named("ZintraSans-Bold", points); }
};
struct ZintraSansMedium {
  static platform::ui::Font fontOfSize(double points) {
    return platform::ui::Font::named("ZintraSans-Medium", points);
  }
};
struct ZintraSansRegular {
  static platform::ui::Font fontOfSize(double points) {
    return platform::ui::Font::named("ZintraSans-Regular", points);
  }
};

// Text styles whose metrics scale fonts for the preferred content size.
enum class QEMFontTextStyle { Headline, LargeTitle, Body };

// |font| scaled for the content size category of |traits| (unchanged for
// the default category "L" or an unspecified one).
platform::ui::Font QEMScaledFont(const platform::ui::Font& font, QEMFontTextStyle style,
                                 const platform::ui::TraitCollection& traits);
