#pragma once

#include <vector>

#include "platform/ui/AffineTransform.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

// Which corners of a rectangle are rounded, with the platform's raw values.
enum CornerMask : unsigned {
  MinXMinYCorner = 1,  // top left
  MaxXMinYCorner = 2,  // top right
  MinXMaxYCorner = 4,  // bottom left
  MaxXMaxYCorner = 8,  // bottom right
  AllCorners = 15,
};

// A vector path: sub-paths of lines, cubic curves and arcs. Shape layers
// fill and stroke it; layers use it for shadows and clipping.
class Path {
 public:
  enum class Kind { Move, Line, Curve, Arc, Close };
  struct Element {
    Kind kind;
    // Move/Line: points[0]. Curve: control 1, control 2, end point.
    // Arc: points[0] is the centre.
    Point points[3];
    double radius = 0, startAngle = 0, endAngle = 0;
    bool clockwise = true;
  };

  Path() = default;
  static Path rect(Rect rect);
  // Corners in |corners| get |radius|, capped at half the shorter side.
  static Path roundedRect(Rect rect, double radius, unsigned corners = AllCorners);
  static Path oval(Rect rect);

  void moveTo(Point p);
  void lineTo(Point p);
  void curveTo(Point end, Point control1, Point control2);
  // Angles in radians from the positive x axis; clockwise on screen (y down)
  // when |clockwise|.
  void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
  void close();
  void append(const Path& other);
  void apply(const AffineTransform& transform);

  bool isEmpty() const { return elements_.empty(); }
  const std::vector<Element>& elements() const { return elements_; }
  // The smallest rectangle holding every point and control point (arcs count
  // by their full circle's box).
  Rect bounds() const;

 private:
  std::vector<Element> elements_;
};

}  // namespace platform::ui
