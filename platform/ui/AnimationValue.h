#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

// A value an animation moves between: numbers, geometry, colours, or a
// list of numbers interpolated one by one (transform matrices).
using AnimatableValue = std::variant<double, Point, Size, Rect, Color, std::vector<double>>;

// The value |progress| of the way from |from| to |to|. Springs pass progress
// outside 0...1; numbers and geometry follow (overshoot), colour components
// stay within 0...1. Values of different kinds (or lists of different
// lengths) jump at the half way point.
AnimatableValue interpolate(const AnimatableValue& from, const AnimatableValue& to, double progress);

// For log lines and test failures.
std::string describe(const AnimatableValue& value);

}  // namespace platform::ui
