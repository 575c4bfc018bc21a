#include "orvandakit/Common/UI/Util/ExpandedTouchTargetButton.h"

bool ExpandedTouchTargetUIButton::pointInside(platform::ui::Point point) const {
  const auto insets = expandedTouchInsets();
  const auto b = bounds();
  const double minX = b.origin.x + insets.left;
  const double minY = b.origin.y + insets.top;
  const double maxX = minX + b.size.width - insets.left - insets.right;
  const double maxY = minY + b.size.height - insets.top - insets.bottom;
  // Half-open like the platform's own containment test.
  return point.x >= minX && point.x < maxX && point.y >= minY && point.y < maxY;
}
