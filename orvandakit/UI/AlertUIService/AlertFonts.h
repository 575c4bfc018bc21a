#pragma once

// The type-scale roles the alerts use: body large (16 points, follows the
// Body text style) and body medium (14 points, follows Subheadline).

#include "platform/ui/Font.h"

namespace orvandakit {

platform::ui::Font alertBodyLargeFont();
platform::ui::Font alertBodyMediumFont();

}  // namespace orvandakit
