#pragma once

// Installs the brand's third-generation looks as the alerts' button styler:
// low emphasis takes the text style, medium the outlined one, high the
// filled one. Called where the alert service is bound.

#include "uikit/branding/BrandButtonStyles.h"
#include "platform/ui/AlertController.h"

namespace orvandakit {

BrandButtonStyle brandAlertButtonStyle(platform::ui::AlertActionEmphasis emphasis,
                                       platform::ui::UserInterfaceLayoutDirection direction);
void installBrandAlertButtonStyler();

}  // namespace orvandakit
