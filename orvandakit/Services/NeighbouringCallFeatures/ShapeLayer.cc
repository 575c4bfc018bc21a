#include "orvandakit/Services/NeighbouringCallFeatures/ShapeLayer.h"

namespace {

bool subpathContains(const ShapeLayer::Subpath& subpath, platform::ui::Point p) {
  const platform::ui::Rect& r = subpath.rect;
  if (r.isEmpty()) return false;
  if (subpath.kind == ShapeLayer::Subpath::Kind::rectangle) return r.contains(p);
  double dx = (p.x - r.midX()) / (r.width() / 2);
  double dy = (p.y - r.midY()) / (r.height() / 2);
  return dx * dx + dy * dy < 1;
}

}  // namespace

bool ShapeLayer::contains(platform::ui::Point point) const {
  int inside = 0;
  for (const Subpath& subpath : path_) {
    if (subpathContains(subpath, point)) ++inside;
  }
  return fillRule_ == FillRule::evenOdd ? inside % 2 == 1 : inside > 0;
}
