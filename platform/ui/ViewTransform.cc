// Point conversion between views: frames, bounds origins (scrolling) and
// transforms about the centre.

#include <vector>

#include "platform/ui/ViewLayout.h"

namespace platform::ui {
namespace {

// The inverse, or identity for a transform that flattens the plane (nothing
// maps back onto such a view).
AffineTransform inverted(const AffineTransform& t) {
  const double det = t.a * t.d - t.b * t.c;
  if (det == 0) return AffineTransform::identity();
  AffineTransform inv;
  inv.a = t.d / det;
  inv.b = -t.b / det;
  inv.c = -t.c / det;
  inv.d = t.a / det;
  inv.tx = -(inv.a * t.tx + inv.c * t.ty);
  inv.ty = -(inv.b * t.tx + inv.d * t.ty);
  return inv;
}

Point boundsCenter(const View& view) {
  Rect b = view.bounds();
  return {b.midX(), b.midY()};
}

}  // namespace

Point ViewLayout::pointToSuperview(const View& view, Point p) {
  const Rect f = view.frame();
  const Point bc = boundsCenter(view);
  const AffineTransform t = view.transform();
  if (t.isIdentity()) return {p.x - bc.x + f.midX(), p.y - bc.y + f.midY()};
  Point q = t.apply({p.x - bc.x, p.y - bc.y});
  return {q.x + f.midX(), q.y + f.midY()};
}

Point ViewLayout::pointFromSuperview(const View& view, Point q) {
  const Rect f = view.frame();
  const Point bc = boundsCenter(view);
  const AffineTransform t = view.transform();
  Point d{q.x - f.midX(), q.y - f.midY()};
  if (!t.isIdentity()) d = inverted(t).apply(d);
  return {d.x + bc.x, d.y + bc.y};
}

Point ViewLayout::convertPoint(const View& from, Point point, const View* to) {
  // Up from |from| to the root, then down from the root into |to|.
  View::Ptr sup;
  for (const View* v = &from; (sup = v->superview()); v = sup.get()) point = pointToSuperview(*v, point);
  if (!to) return point;
  std::vector<const View*> chain;
  for (const View* v = to; (sup = v->superview()); v = sup.get()) chain.push_back(v);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) point = pointFromSuperview(**it, point);
  return point;
}

}  // namespace platform::ui
