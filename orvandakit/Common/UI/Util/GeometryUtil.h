#pragma once

// Rectangle, point and size arithmetic, size orientation and the corner
// masks of rounded views. Pure, except that the leading and trailing corner
// masks read the application's layout direction (main thread).

#include <cstdint>

#include "platform/ui/Geometry.h"

enum class Orientation { vertical, horizontal, square };

// Corners as bits: 1 min-x/min-y, 2 max-x/min-y, 4 min-x/max-y, 8 max-x/max-y.
struct CornerMask {
  CornerMask() = delete;
  static constexpr uint32_t allCorners = 15;
  static constexpr uint32_t topCorners = 3;
  static constexpr uint32_t bottomCorners = 12;
  // Both min-x corners (both max-x corners in a right-to-left layout).
  static uint32_t leadingCorners();
  static uint32_t trailingCorners();
};

platform::ui::Rect RectWithCenter(platform::ui::Point center, platform::ui::Size size);
platform::ui::Point RectCenter(const platform::ui::Rect& rect);
// The point with x limited to [minX, maxX] and y to [minY, maxY].
platform::ui::Point RectClamping(const platform::ui::Rect& rect, platform::ui::Point point);
// Both sides above 2^-52.
bool RectHasPositiveArea(const platform::ui::Rect& rect);
Orientation RectOrientation(const platform::ui::Rect& rect);

platform::ui::Point PointAdding(platform::ui::Point a, platform::ui::Point b);

// vertical when width < height, horizontal when width > height, else square
// (also when a side is not a number).
Orientation SizeOrientation(platform::ui::Size size);
bool SizeIsVertical(platform::ui::Size size);
bool SizeIsHorizontal(platform::ui::Size size);
bool SizeIsSquare(platform::ui::Size size);
double SizeAspectRatio(platform::ui::Size size);
double SizeInverseAspectRatio(platform::ui::Size size);
