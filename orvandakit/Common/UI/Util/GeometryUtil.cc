#include "orvandakit/Common/UI/Util/GeometryUtil.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/LayoutTypes.h"

using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::Size;

namespace {
bool geometryIsRightToLeft() {
  return platform::ui::applicationLayoutDirection() == platform::ui::UserInterfaceLayoutDirection::RightToLeft;
}
}  // namespace

uint32_t CornerMask::leadingCorners() { return geometryIsRightToLeft() ? 10 : 5; }
uint32_t CornerMask::trailingCorners() { return geometryIsRightToLeft() ? 5 : 10; }

Rect RectWithCenter(Point center, Size size) {
  return Rect{{center.x - size.width / 2, center.y - size.height / 2}, size};
}

Point RectCenter(const Rect& rect) { return Point{rect.midX(), rect.midY()}; }

Point RectClamping(const Rect& rect, Point point) {
  // Not std::clamp: a rectangle of negative size must not be undefined
  // behaviour; the minimum wins as on the platform.
  auto limit = [](double v, double lo, double hi) { return v > hi ? hi : (v < lo ? lo : v); };
  return Point{limit(point.x, rect.minX(), rect.maxX()), limit(point.y, rect.minY(), rect.maxY())};
}

bool RectHasPositiveArea(const Rect& rect) {
  constexpr double kLeast = 2.220446049250313e-16;  // 2^-52
  return rect.width() > kLeast && rect.height() > kLeast;
}

Orientation RectOrientation(const Rect& rect) { return SizeOrientation(rect.size); }

Point PointAdding(Point a, Point b) { return Point{a.x + b.x, a.y + b.y}; }

Orientation SizeOrientation(Size size) {
  if (size.width < size.height) return Orientation::vertical;
  if (size.width > size.height) return Orientation::horizontal;
  return Orientation::square;
}
bool SizeIsVertical(Size size) { return size.width < size.height; }
bool SizeIsHorizontal(Size size) { return size.width > size.height; }
bool SizeIsSquare(Size size) {
  return size.width == size.height || std::isnan(size.width) || std::isnan(size.height);
}
double SizeAspectRatio(Size size) { return size.width / size.height; }
double SizeInverseAspectRatio(Size size) { return size.height / size.width; }
