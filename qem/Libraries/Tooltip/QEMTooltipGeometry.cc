#include "qem/Libraries/Tooltip/QEMTooltipGeometry.h"

#include <algorithm>
#include <cmath>

namespace qem_tooltip {

using platform::ui::EdgeInsets;
using platform::ui::Path;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::Size;

QEMTooltipArrowDirection resolveDirection(QEMTooltipArrowDirection stored, Rect anchorInWindow,
                                          double windowHeight) {
  if (stored != QEMTooltipArrowDirectionAutomatic) return stored;
  return anchorInWindow.midY() < windowHeight / 2 ? QEMTooltipArrowDirectionUp : QEMTooltipArrowDirectionDown;
}

Point tipInAnchor(Size anchorSize, QEMTooltipArrowDirection direction, double arrowDistance) {
  switch (direction) {
    case QEMTooltipArrowDirectionUp:
      return {anchorSize.width / 2, anchorSize.height + arrowDistance};
    case QEMTooltipArrowDirectionDown:
      return {anchorSize.width / 2, -arrowDistance};
    default:
      return {0, 0};
  }
}

Placement placeBubble(Rect container, const EdgeInsets& margins, Point tip, Size content,
                      QEMTooltipArrowDirection direction) {
  const double w = content.width, h = content.height;
  Placement placement;
  const double leftEdge = container.minX() + margins.left;
  const double rightEdge = container.maxX() - margins.right;
  double x;
  if (tip.x - leftEdge < kCornerArrowThreshold) {
    placement.arrowPosition = QEMTooltipArrowPositionLeft;
    x = tip.x;
  } else if (rightEdge - tip.x < kCornerArrowThreshold) {
    placement.arrowPosition = QEMTooltipArrowPositionRight;
    x = tip.x - w;
  } else {
    placement.arrowPosition = QEMTooltipArrowPositionCenter;
    x = tip.x - w / 2;
  }
  if (x < leftEdge) {
    x = leftEdge;
  } else if (x + w + margins.right > container.size.width) {
    x = container.minX() + container.size.width - w - margins.right;
  }

  double y = direction == QEMTooltipArrowDirectionUp ? tip.y : tip.y - h - kArrowHeight;
  if (y < container.minY() + margins.top) {
    y = container.minY() + margins.top;
  } else if (y + h + kArrowHeight + margins.bottom > container.size.height) {
    y = container.minY() + container.size.height - (h + kArrowHeight) - margins.bottom;
  }

  // The smallest whole-number rectangle holding the bubble.
  const double minX = std::floor(x), minY = std::floor(y);
  const double maxX = std::ceil(x + w), maxY = std::ceil(y + h + kArrowHeight);
  placement.frame = Rect{{minX, minY}, {maxX - minX, maxY - minY}};
  return placement;
}

void addTangentArc(Path& path, Point current, Point corner, Point toward, double radius) {
  const double ax = current.x - corner.x, ay = current.y - corner.y;
  const double bx = toward.x - corner.x, by = toward.y - corner.y;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  const double cross = ax * by - ay * bx;
  if (la == 0 || lb == 0 || std::fabs(cross) < 1e-9 || radius <= 0) {
    // Collinear or degenerate: the arc is just the corner.
    path.lineTo(corner);
    return;
  }
  const double ux = ax / la, uy = ay / la, vx = bx / lb, vy = by / lb;
  const double angle = std::acos(std::clamp(ux * vx + uy * vy, -1.0, 1.0));
  const double tangentDistance = radius / std::tan(angle / 2);
  const Point start{corner.x + ux * tangentDistance, corner.y + uy * tangentDistance};
  const Point end{corner.x + vx * tangentDistance, corner.y + vy * tangentDistance};
  const double bisX = ux + vx, bisY = uy + vy, bisLength = std::hypot(bisX, bisY);
  const double centreDistance = radius / std::sin(angle / 2);
  const Point centre{corner.x + bisX / bisLength * centreDistance, corner.y + bisY / bisLength * centreDistance};
  path.lineTo(start);
  // Travelling current->corner->toward turns right (y down) when the cross
  // product of the two legs is positive: angles grow along the arc.
  const double turn = (corner.x - current.x) * (toward.y - corner.y) - (corner.y - current.y) * (toward.x - corner.x);
  path.addArc(centre, radius, std::atan2(start.y - centre.y, start.x - centre.x),
              std::atan2(end.y - centre.y, end.x - centre.x), turn > 0);
}

namespace {

// Keeps the current point, which tangent arcs need.
struct Pen {
  Path path;
  Point at;
  void moveTo(Point p) {
    path.moveTo(p);
    at = p;
  }
  void lineTo(Point p) {
    path.lineTo(p);
    at = p;
  }
  // Ends at the tangent point on the leg towards |toward|, as the platform's
  // arc-to-point does.
  void arc(Point corner, Point toward, double radius) {
    addTangentArc(path, at, corner, toward, radius);
    const double bx = toward.x - corner.x, by = toward.y - corner.y, lb = std::hypot(bx, by);
    const double ax = at.x - corner.x, ay = at.y - corner.y, la = std::hypot(ax, ay);
    if (la == 0 || lb == 0) {
      at = corner;
      return;
    }
    const double cosAngle = std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0);
    const double angle = std::acos(cosAngle);
    if (std::fabs(ax * by - ay * bx) < 1e-9 * la * lb) {
      at = corner;
      return;
    }
    const double d = radius / std::tan(angle / 2);
    at = {corner.x + bx / lb * d, corner.y + by / lb * d};
  }
};

}  // namespace

Path bubblePath(Rect content, double X, double bubbleHeight, QEMTooltipArrowPosition position,
                QEMTooltipArrowDirection direction) {
  const double L = content.minX(), T = content.minY(), R = content.maxX(), B = content.maxY();
  const double r = kCornerRadius, half = kArrowHalfWidth, span = kCornerArrowSpan, tipR = kTipRadius;
  const bool up = direction == QEMTooltipArrowDirectionUp;
  const bool down = direction == QEMTooltipArrowDirectionDown;
  const double tipY = up ? 0 : bubbleHeight;
  Pen pen;
  pen.moveTo({L, T + r});
  // Top-left.
  if (up && position == QEMTooltipArrowPositionLeft) {
    pen.arc({L, tipY}, {L + span, T}, tipR);
    pen.lineTo({L + span, T});
  } else {
    pen.arc({L, T}, {L + r, T}, r);
  }
  // Top edge and top-right.
  if (up && position == QEMTooltipArrowPositionCenter) {
    pen.lineTo({X - half, T});
    pen.arc({X, tipY}, {X + half, T}, tipR);
    pen.lineTo({X + half, T});
    pen.arc({R, T}, {R, T + r}, r);
  } else if (up && position == QEMTooltipArrowPositionRight) {
    pen.lineTo({R - span, T});
    pen.arc({R, tipY}, {R, T}, tipR);
  } else {
    pen.arc({R, T}, {R, T + r}, r);
  }
  // Bottom-right and bottom edge.
  if (down && position == QEMTooltipArrowPositionRight) {
    pen.arc({R, tipY}, {R - span, B}, tipR);
    pen.lineTo({R - span, B});
  } else {
    pen.arc({R, B}, {R - r, B}, r);
    if (down && position == QEMTooltipArrowPositionCenter) {
      pen.lineTo({X + half, B});
      pen.arc({X, tipY}, {X - half, B}, tipR);
      pen.lineTo({X - half, B});
    }
  }
  // Bottom-left.
  if (down && position == QEMTooltipArrowPositionLeft) {
    pen.lineTo({L + span, B});
    pen.arc({L, tipY}, {L, B}, tipR);
  } else {
    pen.arc({L, B}, {L, B - r}, r);
  }
  pen.path.close();
  return pen.path;
}

}  // namespace qem_tooltip
