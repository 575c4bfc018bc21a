#pragma once

// The initial values of the scheme's stored roles, one function per role,
// spread over files by area (in-call and shared, companion, on-the-go). The
// lazy role is made by the scheme itself.

#include <cstdint>

#include "orvandakit/Common/UI/ColorScheme/ColorSchemeColorKinds.h"
#include "platform/ui/Color.h"

namespace color_scheme::stored {

#define TUO_COLOR_ROLE_STORED(name, Name) platform::ui::Color name();
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeRoleList.inc"

// Shorthands of the value tables.
inline platform::ui::Color hex(uint32_t rgb) { return platform::ui::Color::fromHex(rgb); }
inline platform::ui::Color pair(const platform::ui::Color& dark, const platform::ui::Color& light) {
  return makeDynamicColor(dark, light);
}
// |foreground| at |alpha| composited over the opaque |background|.
inline platform::ui::Color over(const platform::ui::Color& foreground, double alpha,
                                const platform::ui::Color& background) {
  return compositeColor(foreground.withAlphaComponent(alpha), background);
}

}  // namespace color_scheme::stored
