#include "uikit/components/Dialog/ZUVDialogPresentationController.h"

#include <algorithm>

using platform::ui::Color;
using platform::ui::Control;
using platform::ui::ControlEvents;
using platform::ui::Rect;
using platform::ui::ViewController;

namespace {

class ZUVScrimView final : public Control {
 public:
  const char* typeName() const override { return "ZUVScrimView"; }
};

}  // namespace

ZUVDialogPresentationController::ZUVDialogPresentationController(const ViewController::Ptr& presented,
                                                                 const ViewController::Ptr& presenting)
    : PresentationController(presented, presenting), scrimColor_(Color::black().withAlphaComponent(0.32)) {}

void ZUVDialogPresentationController::setScrimColor(Color color) {
  scrimColor_ = std::move(color);
  if (scrim_) scrim_->setBackgroundColor(scrimColor_);
}

void ZUVDialogPresentationController::setDialogCornerRadius(double radius) {
  dialogCornerRadius_ = std::max(0.0, radius);
  applyCornerRadius();
}

void ZUVDialogPresentationController::applyCornerRadius() {
  if (auto view = presentedView()) view->layer().cornerRadius = dialogCornerRadius_;
}

bool ZUVDialogPresentationController::handleBackgroundTap() {
  if (!dismissOnBackgroundTap_) return false;
  auto presented = presentedViewController();
  if (!presented || presented->isBeingDismissed()) return false;
  presented->dismiss(true);
  return true;
}

void ZUVDialogPresentationController::containerViewDidLoad() {
  scrim_ = std::make_shared<ZUVScrimView>();
  scrim_->setBackgroundColor(scrimColor_);
  std::weak_ptr<PresentationController> weakSelf = shared_from_this();
  scrim_->addTarget(
      [weakSelf](Control&) {
        if (auto self = std::static_pointer_cast<ZUVDialogPresentationController>(weakSelf.lock())) {
          self->handleBackgroundTap();
        }
      },
      ControlEvents::TouchUpInside);
  auto container = containerView();
  scrim_->setFrame(container->bounds());
  container->insertSubview(scrim_, 0);
}

Rect ZUVDialogPresentationController::frameOfPresentedViewInContainerView() const {
  auto container = containerView();
  if (!container) return {};
  const auto safe = container->safeAreaInsets();
  const Rect bounds = container->bounds();
  const double availableWidth = std::max(0.0, bounds.size.width - safe.left - safe.right - 2 * kDialogMargin);
  const double availableHeight = std::max(0.0, bounds.size.height - safe.top - safe.bottom - 2 * kDialogMargin);
  auto presented = presentedViewController();
  auto preferred = presented ? presented->preferredContentSize() : platform::ui::Size{};
  const double width = preferred.width > 0 ? std::min(preferred.width, availableWidth) : availableWidth;
  const double height = preferred.height > 0 ? std::min(preferred.height, availableHeight) : availableHeight;
  const double centreX = safe.left + (bounds.size.width - safe.left - safe.right) / 2;
  const double centreY = safe.top + (bounds.size.height - safe.top - safe.bottom) / 2;
  return {centreX - width / 2, centreY - height / 2, width, height};
}

void ZUVDialogPresentationController::containerViewWillLayoutSubviews() {
  if (scrim_) {
    if (auto container = containerView()) scrim_->setFrame(container->bounds());
  }
  applyCornerRadius();
}

void ZUVDialogPresentationController::presentationTransitionWillBegin() { applyCornerRadius(); }

void ZUVDialogPresentationController::dismissalTransitionDidEnd(bool completed) {
  if (completed && scrim_) {
    scrim_->removeFromSuperview();
    scrim_.reset();
  }
}
