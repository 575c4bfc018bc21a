#include "platform/ui/PopoverPresentationController.h"

#include <algorithm>

#include "platform/ui/Window.h"

namespace platform::ui {

Rect PopoverPresentationController::sourceRect() const {
  if (sourceRect_) return *sourceRect_;
  auto view = sourceView();
  return view ? view->bounds() : Rect::zero();
}

bool PopoverPresentationController::hasAnchor() const {
  if (sourceView()) return true;
  auto item = barButtonItem();
  return item && item->customView();
}

std::optional<Rect> PopoverPresentationController::anchorInContainer() const {
  auto container = containerView();
  if (!container) return std::nullopt;
  View::Ptr view = sourceView();
  Rect rect = sourceRect();
  if (!view) {
    auto item = barButtonItem();
    view = item ? item->customView() : nullptr;
    if (!view) return std::nullopt;
    rect = view->bounds();
  }
  if (view->window() != container->window() || !view->window()) return std::nullopt;
  return view->convertRect(rect, container.get());
}

Rect PopoverPresentationController::frameOfPresentedViewInContainerView() const {
  auto style = adaptivePresentationStyle();
  if (style != ModalPresentationStyle::Popover) {
    arrowDirection_ = PopoverArrowDirection::Unknown;
    return frameForStyle(style);
  }
  auto container = containerView();
  auto anchor = anchorInContainer();
  if (!container || !anchor) {
    arrowDirection_ = PopoverArrowDirection::Unknown;
    return container ? container->bounds() : Rect::zero();
  }
  auto presented = presentedViewController();
  Size wanted = presented ? presented->preferredContentSize() : Size{};
  if (wanted.width <= 0 || wanted.height <= 0) wanted = DefaultContentSize;
  Rect area = container->bounds().insetBy(container->safeAreaInsets());
  area = area.insetBy(EdgeInsets{EdgeMargin, EdgeMargin, EdgeMargin, EdgeMargin});
  wanted.width = std::min(wanted.width, area.width());
  wanted.height = std::min(wanted.height, area.height());

  // Room for the bubble (arrow included) on each side of the source.
  struct Side {
    uint32_t direction;
    double room;
    bool vertical;
  };
  const Side sides[] = {
      {PopoverArrowDirection::Up, area.maxY() - anchor->maxY() - ArrowHeight, true},
      {PopoverArrowDirection::Down, anchor->minY() - area.minY() - ArrowHeight, true},
      {PopoverArrowDirection::Left, area.maxX() - anchor->maxX() - ArrowHeight, false},
      {PopoverArrowDirection::Right, anchor->minX() - area.minX() - ArrowHeight, false},
  };
  const Side* chosen = nullptr;
  for (const auto& side : sides) {
    if (!(permitted_ & side.direction)) continue;
    double need = side.vertical ? wanted.height : wanted.width;
    if (side.room >= need) {
      chosen = &side;
      break;
    }
  }
  if (!chosen) {
    for (const auto& side : sides) {
      if ((permitted_ & side.direction) && (!chosen || side.room > chosen->room)) chosen = &side;
    }
  }
  if (!chosen) chosen = &sides[0];  // nothing permitted: point up, as the platform falls back
  arrowDirection_ = chosen->direction;

  Size size = wanted;
  double room = std::max(0.0, chosen->room);
  if (chosen->vertical) {
    size.height = std::min(size.height, room);
  } else {
    size.width = std::min(size.width, room);
  }
  auto clampTo = [](double v, double lo, double hi) { return hi < lo ? lo : std::clamp(v, lo, hi); };
  double x = 0, y = 0;
  switch (chosen->direction) {
    case PopoverArrowDirection::Up:
      y = anchor->maxY() + ArrowHeight;
      x = clampTo(anchor->midX() - size.width / 2, area.minX(), area.maxX() - size.width);
      break;
    case PopoverArrowDirection::Down:
      y = anchor->minY() - ArrowHeight - size.height;
      x = clampTo(anchor->midX() - size.width / 2, area.minX(), area.maxX() - size.width);
      break;
    case PopoverArrowDirection::Left:
      x = anchor->maxX() + ArrowHeight;
      y = clampTo(anchor->midY() - size.height / 2, area.minY(), area.maxY() - size.height);
      break;
    default:
      x = anchor->minX() - ArrowHeight - size.width;
      y = clampTo(anchor->midY() - size.height / 2, area.minY(), area.maxY() - size.height);
      break;
  }
  return Rect::make(x, y, size.width, size.height);
}

}  // namespace platform::ui
