#pragma once

// The ways the scheme makes its colours.

#include "platform/ui/Color.h"

namespace color_scheme {

// A dynamic colour: |dark| for the dark interface style, |light| for every
// other style (light and unspecified). No other trait is consulted.
platform::ui::Color makeDynamicColor(const platform::ui::Color& dark, const platform::ui::Color& light);

// |foreground| composited source-over onto |background| once, as a fixed
// colour. Both must be fixed colours.
platform::ui::Color compositeColor(const platform::ui::Color& foreground, const platform::ui::Color& background);

// The platform's text colours for dark and light backgrounds.
platform::ui::Color lightTextColor();
platform::ui::Color darkTextColor();

}  // namespace color_scheme
