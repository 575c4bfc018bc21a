#include "platform/ui/Path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::ui {

Path Path::rect(Rect r) {
  Path p;
  p.moveTo(r.origin);
  p.lineTo({r.maxX(), r.minY()});
  p.lineTo({r.maxX(), r.maxY()});
  p.lineTo({r.minX(), r.maxY()});
  p.close();
  return p;
}

Path Path::roundedRect(Rect r, double radius, unsigned corners) {
  if (!std::isfinite(radius)) radius = 0;
  radius = std::clamp(radius, 0.0, std::max(0.0, std::min(r.width(), r.height()) / 2));
  if (radius <= 0 || (corners & AllCorners) == 0) return rect(r);
  auto rad = [&](unsigned corner) { return (corners & corner) ? radius : 0.0; };
  const double tl = rad(MinXMinYCorner), tr = rad(MaxXMinYCorner), bl = rad(MinXMaxYCorner),
               br = rad(MaxXMaxYCorner);
  constexpr double kPi = 3.14159265358979323846;
  Path p;
  p.moveTo({r.minX() + tl, r.minY()});
  p.lineTo({r.maxX() - tr, r.minY()});
  if (tr > 0) p.addArc({r.maxX() - tr, r.minY() + tr}, tr, -kPi / 2, 0, true);
  p.lineTo({r.maxX(), r.maxY() - br});
  if (br > 0) p.addArc({r.maxX() - br, r.maxY() - br}, br, 0, kPi / 2, true);
  p.lineTo({r.minX() + bl, r.maxY()});
  if (bl > 0) p.addArc({r.minX() + bl, r.maxY() - bl}, bl, kPi / 2, kPi, true);
  p.lineTo({r.minX(), r.minY() + tl});
  if (tl > 0) p.addArc({r.minX() + tl, r.minY() + tl}, tl, kPi, 3 * kPi / 2, true);
  p.close();
  return p;
}

Path Path::oval(Rect r) {
  // Four cubic quarter arcs; the constant makes them near circular.
  constexpr double k = 0.5522847498;
  const double rx = r.width() / 2, ry = r.height() / 2, cx = r.midX(), cy = r.midY();
  Path p;
  p.moveTo({cx + rx, cy});
  p.curveTo({cx, cy + ry}, {cx + rx, cy + k * ry}, {cx + k * rx, cy + ry});
  p.curveTo({cx - rx, cy}, {cx - k * rx, cy + ry}, {cx - rx, cy + k * ry});
  p.curveTo({cx, cy - ry}, {cx - rx, cy - k * ry}, {cx - k * rx, cy - ry});
  p.curveTo({cx + rx, cy}, {cx + k * rx, cy - ry}, {cx + rx, cy - k * ry});
  p.close();
  return p;
}

void Path::moveTo(Point p) { elements_.push_back({Kind::Move, {p}}); }
void Path::lineTo(Point p) { elements_.push_back({Kind::Line, {p}}); }
void Path::curveTo(Point end, Point control1, Point control2) {
  elements_.push_back({Kind::Curve, {control1, control2, end}});
}
void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
  Element e{Kind::Arc, {center}};
  e.radius = std::max(0.0, radius);
  e.startAngle = startAngle;
  e.endAngle = endAngle;
  e.clockwise = clockwise;
  elements_.push_back(e);
}
void Path::close() { elements_.push_back({Kind::Close, {}}); }
void Path::append(const Path& other) { elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end()); }

void Path::apply(const AffineTransform& t) {
  // Arcs keep their shape only under uniform scale, rotation and
  // translation; their radius follows the scale of the x axis.
  const double scale = std::hypot(t.a, t.b);
  const double rotation = std::atan2(t.b, t.a);
  for (auto& e : elements_) {
    for (auto& p : e.points) p = t.apply(p);
    if (e.kind == Kind::Arc) {
      e.radius *= scale;
      e.startAngle += rotation;
      e.endAngle += rotation;
    }
  }
}

Rect Path::bounds() const {
  if (elements_.empty()) return Rect::zero();
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  auto add = [&](Point p) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  };
  for (const auto& e : elements_) {
    switch (e.kind) {
      case Kind::Move:
      case Kind::Line:
        add(e.points[0]);
        break;
      case Kind::Curve:
        for (const auto& p : e.points) add(p);
        break;
      case Kind::Arc:
        add({e.points[0].x - e.radius, e.points[0].y - e.radius});
        add({e.points[0].x + e.radius, e.points[0].y + e.radius});
        break;
      case Kind::Close:
        break;
    }
  }
  if (minX > maxX) return Rect::zero();
  return Rect::make(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace platform::ui
