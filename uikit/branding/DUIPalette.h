#pragma once

#include <cstdint>

#include "platform/ui/Color.h"
#include "uikit/branding/PUDUIRenderInformationNodeColor.h"

// Light-dark colour of the dynamic UI: |dark| in dark style, |light| in any
// other (contrast and level are not read).
platform::ui::Color DUIDynamicColor(const platform::ui::Color& dark, const platform::ui::Color& light);

// The dynamic UI's three text colours, made anew on every call.
platform::ui::Color DUITextPrimaryColor();
platform::ui::Color DUITextSecondaryColor();
platform::ui::Color DUITextTertiaryColor();

// The colours of the server-described screens' node colours: system colour
// tokens for the design roles, clear for every value it does not know.
class DUIPalette {
 public:
  static platform::ui::Color colorWithNodeColor(int32_t nodeColor);
  static platform::ui::Color colorForIOSVersion13AndAboveWithNodeColor(int32_t nodeColor);
};
