#pragma once

#include <algorithm>

namespace platform::ui {

// Points, not pixels; the origin is the top-left corner and y grows down.
struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
  Point origin;
  Size size;

  static constexpr Rect make(double x, double y, double w, double h) { return Rect{{x, y}, {w, h}}; }
  static constexpr Rect zero() { return Rect{}; }

  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  // A rectangle without area counts as empty, as on the platform.
  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
  bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
  Rect insetBy(const EdgeInsets& in) const {
    return make(origin.x + in.left, origin.y + in.top, std::max(0.0, size.width - in.left - in.right),
                std::max(0.0, size.height - in.top - in.bottom));
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace platform::ui
