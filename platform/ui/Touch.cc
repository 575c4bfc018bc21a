#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace platform::ui {
namespace {

// Window coordinates are the root's coordinates.
Point windowPointInView(Point windowPoint, const View& target) {
  Point origin = target.convertPoint(Point{}, nullptr);
  return {windowPoint.x - origin.x, windowPoint.y - origin.y};
}

}  // namespace

Point Touch::locationIn(const View& target) const { return windowPointInView(locationInWindow, target); }

Point Touch::previousLocationIn(const View& target) const { return windowPointInView(previousLocationInWindow, target); }

}  // namespace platform::ui
