#include "orvandakit/Common/UI/TrayViewController/TrayBackgroundView.h"

platform::ui::View::Ptr TrayBackgroundView::hitTest(platform::ui::Point point) {
  auto hit = View::hitTest(point);
  if (shouldPassthroughTouchEvents_ && hit.get() == this) return nullptr;
  return hit;
}
