#pragma once

// The brand alert style: newer buttons, text that follows the content size,
// corner radius 28, title not pinned, title centred under an icon, and every
// action's button styled by its action's emphasis.
//
// The third-generation button looks (text, outlined, filled) live with the
// brand's button branding; it installs itself here through
// setAlertButtonStyler, so alerts never choose button colours themselves.

#include <functional>

#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"

namespace orvandakit {

class AlertController;

// Styles one button for an emphasis: low is the text button, medium the
// outlined one, high the filled one.
using AlertButtonStyler = std::function<void(platform::ui::Button& button, platform::ui::AlertActionEmphasis emphasis)>;

// Replaces the styler (nullptr: buttons keep the kit's look). Main thread.
void setAlertButtonStyler(AlertButtonStyler styler);
const AlertButtonStyler& alertButtonStyler();

inline constexpr double kBrandAlertCornerRadius = 28;

void vq3V03_brandAlertController(AlertController& alert);

}  // namespace orvandakit
