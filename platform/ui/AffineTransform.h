#pragma once

#include <cmath>

#include "platform/ui/Geometry.h"

namespace platform::ui {

// A 2D affine transform, [a b 0; c d 0; tx ty 1]: a point (x, y) maps to
// (a·x + c·y + tx, b·x + d·y + ty), as on the platform.
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr AffineTransform identity() { return {}; }
  static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static AffineTransform rotation(double radians) {
    const double cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
  }

  bool isIdentity() const { return *this == identity(); }
  // Finite and not flattening the plane onto a line or point.
  bool isInvertible() const {
    const double det = a * d - b * c;
    return std::isfinite(det) && std::isfinite(tx) && std::isfinite(ty) && std::abs(det) > 1e-12;
  }
  // This transform followed by |next|.
  AffineTransform concatenating(const AffineTransform& next) const {
    return {a * next.a + b * next.c,       a * next.b + b * next.d,
            c * next.a + d * next.c,       c * next.b + d * next.d,
            tx * next.a + ty * next.c + next.tx, tx * next.b + ty * next.d + next.ty};
  }
  AffineTransform translatedBy(double x, double y) const { return translation(x, y).concatenating(*this); }
  AffineTransform scaledBy(double sx, double sy) const { return scale(sx, sy).concatenating(*this); }
  AffineTransform rotatedBy(double radians) const { return rotation(radians).concatenating(*this); }
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

  bool operator==(const AffineTransform&) const = default;
};

}  // namespace platform::ui
