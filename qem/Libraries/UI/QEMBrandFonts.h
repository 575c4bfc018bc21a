#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/TraitCollection.h"
#include "uikit/branding/ZintraFontLoader.h"

// The brand sans faces come from the font loader, which falls back to the
// system font when the program's font files are missing.
using uikit::branding::ZintraSansBold;
using uikit::branding::ZintraSansMedium;
using uikit::branding::ZintraSansRegular;

// Text styles whose metrics scale fonts for the preferred content size.
enum class QEMFontTextStyle { Headline, LargeTitle, Body };

// |font| scaled for the content size category of |traits| (unchanged for
// the default category "L" or an unspecified one).
platform::ui::Font QEMScaledFont(const platform::ui::Font& font, QEMFontTextStyle style,
                                 const platform::ui::TraitCollection& traits);
