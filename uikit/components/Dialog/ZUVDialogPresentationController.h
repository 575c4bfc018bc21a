#pragma once

// The kit's dialog presentation: the presented controller's view as a
// centred card of its preferred content size (held within the container's
// safe area less 24 points each side) with rounded corners, over a scrim
// that fills the window. A tap on the scrim dismisses the dialog unless
// switched off.

#include <memory>
#include <optional>

#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/PresentationController.h"

class ZUVDialogPresentationController : public platform::ui::PresentationController {
 public:
  // Room kept between the card and the container's safe area.
  static constexpr double kDialogMargin = 24;

  ZUVDialogPresentationController(const platform::ui::ViewController::Ptr& presented,
                                  const platform::ui::ViewController::Ptr& presenting);
  const char* typeName() const override { return "ZUVDialogPresentationController"; }

  const platform::ui::Color& scrimColor() const { return scrimColor_; }
  void setScrimColor(platform::ui::Color color);
  double dialogCornerRadius() const { return dialogCornerRadius_; }
  void setDialogCornerRadius(double radius);
  // The elevation the card's shadow stands for (the kit's shadow
  // collections map it to a shadow).
  double dialogElevation() const { return dialogElevation_; }
  void setDialogElevation(double elevation) { dialogElevation_ = elevation; }
  bool dismissOnBackgroundTap() const { return dismissOnBackgroundTap_; }
  void setDismissOnBackgroundTap(bool dismiss) { dismissOnBackgroundTap_ = dismiss; }

  // The scrim, while presented.
  std::shared_ptr<platform::ui::Control> scrimView() const { return scrim_; }
  // What a tap on the scrim does: dismisses the presented controller (when
  // allowed); answers whether it did.
  bool handleBackgroundTap();

  platform::ui::Rect frameOfPresentedViewInContainerView() const override;
  void containerViewWillLayoutSubviews() override;
  void presentationTransitionWillBegin() override;
  void dismissalTransitionDidEnd(bool completed) override;

 protected:
  void containerViewDidLoad() override;

 private:
  void applyCornerRadius();

  platform::ui::Color scrimColor_;
  double dialogCornerRadius_ = 4;
  double dialogElevation_ = 24;
  bool dismissOnBackgroundTap_ = true;
  std::shared_ptr<platform::ui::Control> scrim_;
};
