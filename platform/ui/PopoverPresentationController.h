#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/BarItem.h"
#include "platform/ui/PresentationController.h"

namespace platform::ui {

// Arrow direction bits with the platform's raw values.
struct PopoverArrowDirection {
  static constexpr uint32_t Up = 1u << 0;
  static constexpr uint32_t Down = 1u << 1;
  static constexpr uint32_t Left = 1u << 2;
  static constexpr uint32_t Right = 1u << 3;
  static constexpr uint32_t Any = Up | Down | Left | Right;
  static constexpr uint32_t Unknown = ~0u;
};

// A bubble pointing at its source (a rectangle of a view, or a bar button
// item's view). The arrow goes on the first permitted side, in the order up
// (bubble below the source), down, left, right, where the preferred size fits;
// otherwise on the permitted side with the most room, the bubble shrunk to
// it. In compact width the popover adapts to a sheet unless the delegate
// answers None.
class PopoverPresentationController : public PresentationController {
 public:
  using PresentationController::PresentationController;
  const char* typeName() const override { return "PopoverPresentationController"; }

  static constexpr double ArrowHeight = 13;
  // Room kept between the bubble and the container's (safe) edges.
  static constexpr double EdgeMargin = 10;
  static constexpr Size DefaultContentSize{320, 480};

  View::Ptr sourceView() const { return sourceView_.lock(); }
  void setSourceView(const View::Ptr& view) { sourceView_ = view; }
  // In the source view's coordinates; its bounds when unset.
  Rect sourceRect() const;
  void setSourceRect(Rect rect) { sourceRect_ = rect; }
  std::shared_ptr<BarButtonItem> barButtonItem() const { return barButtonItem_.lock(); }
  void setBarButtonItem(const std::shared_ptr<BarButtonItem>& item) { barButtonItem_ = item; }
  uint32_t permittedArrowDirections() const { return permitted_; }
  void setPermittedArrowDirections(uint32_t directions) { permitted_ = directions; }
  // The side chosen at the last layout; Unknown before and when adapted.
  uint32_t arrowDirection() const { return arrowDirection_; }

  // Whether the popover has something to point at (a source view or a bar
  // button item with a view in a window).
  bool hasAnchor() const;

  Rect frameOfPresentedViewInContainerView() const override;
  bool shouldPresentInFullscreen() const override { return false; }

  // Views that keep receiving touches while the popover shows (held
  // weakly). A touch anywhere else outside the popover dismisses it as the
  // user's dismissal does (the delegate may refuse; PopoverPassthrough.cc).
  std::vector<View::Ptr> passthroughViews() const;
  void setPassthroughViews(const std::vector<View::Ptr>& views);
  // The transparent view behind the popover that catches touches outside it
  // while presented.
  View::Ptr dismissalView() const { return dismissalView_; }
  void presentationTransitionWillBegin() override;
  void containerViewWillLayoutSubviews() override;

 private:
  // The source rectangle in the container's coordinates.
  std::optional<Rect> anchorInContainer() const;

  std::weak_ptr<View> sourceView_;
  std::optional<Rect> sourceRect_;
  std::weak_ptr<BarButtonItem> barButtonItem_;
  uint32_t permitted_ = PopoverArrowDirection::Any;
  mutable uint32_t arrowDirection_ = PopoverArrowDirection::Unknown;
  std::vector<std::weak_ptr<View>> passthroughViews_;
  View::Ptr dismissalView_;
};

}  // namespace platform::ui
