#include "orvandakit/Common/UI/TopScreenAlertController/TopScreenAlertPresentationController.h"

using platform::ui::Rect;

Rect TopScreenAlertPresentationController::frameOfPresentedViewInContainerView() const {
  auto presented = presentedViewController();
  return {{0, 0}, presented ? presented->preferredContentSize() : platform::ui::Size{}};
}

void TopScreenAlertPresentationController::preferredContentSizeDidChangeForChildContentContainer(
    platform::ui::ViewController& child) {
  (void)child;
  if (auto view = presentedView()) view->setFrame(frameOfPresentedViewInContainerView());
}

void TopScreenAlertPresentationController::containerViewDidLoad() {
  ZUVDialogPresentationController::containerViewDidLoad();
  auto scrim = scrimView();
  if (!scrim) return;
  // Runs after the kit's own scrim action: notes whether that tap started
  // the dismissal.
  std::weak_ptr<PresentationController> weakSelf = shared_from_this();
  scrim->addTarget(
      [weakSelf](platform::ui::Control&) {
        auto self = std::static_pointer_cast<TopScreenAlertPresentationController>(weakSelf.lock());
        if (!self) return;
        auto presented = self->presentedViewController();
        if (presented && presented->isBeingDismissed()) self->dismissedByScrim_ = true;
      },
      platform::ui::ControlEvents::TouchUpInside);
}

void TopScreenAlertPresentationController::dismissalTransitionDidEnd(bool completed) {
  ZUVDialogPresentationController::dismissalTransitionDidEnd(completed);
  const bool report = completed && dismissedByScrim_;
  dismissedByScrim_ = false;
  if (!report) return;
  if (auto delegate = delegate_.lock()) delegate->dialogPresentationControllerDidDismiss(*this);
}
