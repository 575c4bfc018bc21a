#pragma once

// The top-screen alert's presentation: the kit's dialog over its scrim, but
// placed at the screen's origin at the alert's preferred size instead of
// centred. The delegate hears of a dismissal the scrim started.

#include <memory>

#include "uikit/components/Dialog/ZUVDialogPresentationController.h"

class TopScreenAlertPresentationController;

class TopScreenAlertPresentationControllerDelegate {
 public:
  virtual ~TopScreenAlertPresentationControllerDelegate() = default;
  virtual void dialogPresentationControllerDidDismiss(TopScreenAlertPresentationController& controller) = 0;
};

class TopScreenAlertPresentationController final : public ZUVDialogPresentationController {
 public:
  using ZUVDialogPresentationController::ZUVDialogPresentationController;
  const char* typeName() const override { return "TopScreenAlertPresentationController"; }

  void setDelegate(std::weak_ptr<TopScreenAlertPresentationControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // Origin 0, 0 at the presented controller's preferred content size.
  platform::ui::Rect frameOfPresentedViewInContainerView() const override;
  // The presented controller changed its preferred size: its view follows.
  void preferredContentSizeDidChangeForChildContentContainer(platform::ui::ViewController& child);
  void dismissalTransitionDidEnd(bool completed) override;

 protected:
  void containerViewDidLoad() override;

 private:
  std::weak_ptr<TopScreenAlertPresentationControllerDelegate> delegate_;
  bool dismissedByScrim_ = false;
};
