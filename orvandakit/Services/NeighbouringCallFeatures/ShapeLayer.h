#pragma once

#include <vector>

#include "platform/ui/Geometry.h"

// A headless shape layer: a path of closed rectangles and ellipses and the
// rule that decides which points it fills. Used as a mask: filled points
// show the masked layer, the others hide it.
class ShapeLayer {
 public:
  enum class FillRule { nonZero, evenOdd };

  struct Subpath {
    enum class Kind { rectangle, ellipse };
    Kind kind;
    platform::ui::Rect rect;  // the rectangle, or the ellipse's bounding box
  };

  void addRect(platform::ui::Rect rect) { path_.push_back({Subpath::Kind::rectangle, rect}); }
  void addEllipseInRect(platform::ui::Rect rect) { path_.push_back({Subpath::Kind::ellipse, rect}); }
  const std::vector<Subpath>& path() const { return path_; }

  FillRule fillRule() const { return fillRule_; }
  void setFillRule(FillRule rule) { fillRule_ = rule; }

  // Whether the layer fills |point| (layer coordinates). All subpaths wind
  // the same way, so non-zero fills their union and even-odd the points
  // inside an odd number of them.
  bool contains(platform::ui::Point point) const;

 private:
  std::vector<Subpath> path_;
  FillRule fillRule_ = FillRule::nonZero;
};
