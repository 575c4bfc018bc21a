#pragma once

// The kit's basic colour scheme: everything derived from one primary colour.
// Only the primary colour is read by the code that takes one.

#include "platform/ui/Color.h"

struct ZUVBasicColorScheme {
  platform::ui::Color primaryColor;
};
