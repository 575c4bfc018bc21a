#include "uikit/components/ActivityIndicator/ZUVActivityIndicator.h"

#include <algorithm>
#include <numbers>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Path.h"

using platform::ui::Color;
using platform::ui::Size;

ZUVActivityIndicator::ZUVActivityIndicator() { setBackgroundColor(Color::clear()); }

void ZUVActivityIndicator::setRadius(double radius) {
  radius_ = std::clamp(radius, 5.0, 72.0);
  invalidateIntrinsicContentSize();
}

void ZUVActivityIndicator::setStrokeWidth(double width) {
  strokeWidth_ = std::max(0.0, width);
  invalidateIntrinsicContentSize();
}

Size ZUVActivityIndicator::intrinsicContentSize() const {
  const double side = 2 * (radius_ + strokeWidth_);
  return {side, side};
}

void ZUVActivityIndicator::draw(platform::ui::GraphicsContext& context) const {
  if (!animating_) return;
  const Color color = cycleColors_.empty() ? tintColor() : cycleColors_.front();
  const auto b = bounds();
  platform::ui::Path arc;
  const double r = std::max(0.0, std::min(radius_, std::min(b.size.width, b.size.height) / 2 - strokeWidth_ / 2));
  // Three quarters of the circle, the gap at the top right, as a still frame
  // of the turning stroke.
  arc.addArc({b.midX(), b.midY()}, r, -std::numbers::pi / 2, std::numbers::pi, true);
  context.stroke(arc, color, strokeWidth_);
}
