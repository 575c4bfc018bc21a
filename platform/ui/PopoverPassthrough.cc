// Touches outside a popover: they reach the passthrough views, and anywhere
// else they dismiss the popover.
#include <memory>
#include <vector>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PopoverPresentationController.h"

namespace platform::ui {
namespace {

// Fills the container behind the popover. A point over a passthrough view
// hits nothing here, so the touch goes on to the views behind; any other
// point is a touch outside the popover.
class PopoverDismissalView : public View {
 public:
  explicit PopoverDismissalView(std::weak_ptr<PopoverPresentationController> controller)
      : controller_(std::move(controller)) {}
  const char* typeName() const override { return "PopoverDismissalView"; }

  Ptr hitTest(Point point) override {
    auto controller = controller_.lock();
    if (!controller) return View::hitTest(point);
    for (const auto& view : controller->passthroughViews()) {
      if (view->isHidden() || view->window() != window() || !view->window()) continue;
      if (view->pointInside(convertPoint(point, view.get()))) return nullptr;
    }
    return View::hitTest(point);
  }

 private:
  std::weak_ptr<PopoverPresentationController> controller_;
};

}  // namespace

std::vector<View::Ptr> PopoverPresentationController::passthroughViews() const {
  std::vector<View::Ptr> out;
  for (const auto& weak : passthroughViews_) {
    if (auto view = weak.lock()) out.push_back(std::move(view));
  }
  return out;
}

void PopoverPresentationController::setPassthroughViews(const std::vector<View::Ptr>& views) {
  passthroughViews_.clear();
  for (const auto& view : views) {
    if (view) passthroughViews_.push_back(view);
  }
}

void PopoverPresentationController::presentationTransitionWillBegin() {
  PresentationController::presentationTransitionWillBegin();
  auto container = containerView();
  if (!container) return;
  auto weakSelf = std::weak_ptr<PopoverPresentationController>(
      std::static_pointer_cast<PopoverPresentationController>(shared_from_this()));
  dismissalView_ = std::make_shared<PopoverDismissalView>(weakSelf);
  dismissalView_->setFrame(container->bounds());
  dismissalView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  dismissalView_->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weakSelf](GestureRecognizer&) {
    if (auto self = weakSelf.lock()) self->dismissByUser();
  }));
  container->insertSubview(dismissalView_, 0);
  containerViewWillLayoutSubviews();
}

void PopoverPresentationController::containerViewWillLayoutSubviews() {
  PresentationController::containerViewWillLayoutSubviews();
  // Adapted to a sheet, a touch outside no longer dismisses.
  if (dismissalView_) dismissalView_->setHidden(adaptivePresentationStyle() != ModalPresentationStyle::Popover);
}

}  // namespace platform::ui
