#pragma once

// The kit's dialog transition: set as a controller's transitioning delegate
// (with the Custom presentation style) it presents the controller as a
// dialog (ZUVDialogPresentationController) that fades in while it scales up
// from 95 %, and fades out when dismissed.

#include <functional>
#include <memory>

#include "platform/ui/Transitioning.h"

class ZUVDialogPresentationController;

class ZUVDialogTransitionController : public platform::ui::ViewControllerTransitioningDelegate {
 public:
  // The length of the scale (and fade) animation.
  double dialogTransitionDuration() const { return duration_; }
  void setDialogTransitionDuration(double seconds);

  // Run on every dialog presentation controller this transition makes,
  // before it is used: the place for scrim, corner and tap settings, as the
  // controller only exists once the presentation starts.
  using PresentationControllerConfiguration = std::function<void(ZUVDialogPresentationController&)>;
  void setPresentationControllerConfiguration(PresentationControllerConfiguration configure) {
    configure_ = std::move(configure);
  }
  // The controller of the current (or last) presentation.
  std::shared_ptr<ZUVDialogPresentationController> dialogPresentationController() const {
    return presentationController_.lock();
  }

  std::shared_ptr<platform::ui::AnimatedTransitioning> animationControllerForPresented(
      const std::shared_ptr<platform::ui::ViewController>& presented,
      const std::shared_ptr<platform::ui::ViewController>& presenting,
      const std::shared_ptr<platform::ui::ViewController>& source) override;
  std::shared_ptr<platform::ui::AnimatedTransitioning> animationControllerForDismissed(
      const std::shared_ptr<platform::ui::ViewController>& dismissed) override;
  std::shared_ptr<platform::ui::PresentationController> presentationControllerForPresented(
      const std::shared_ptr<platform::ui::ViewController>& presented,
      const std::shared_ptr<platform::ui::ViewController>& presenting,
      const std::shared_ptr<platform::ui::ViewController>& source) override;

 private:
  double duration_ = 0.2;
  PresentationControllerConfiguration configure_;
  std::weak_ptr<ZUVDialogPresentationController> presentationController_;
};
