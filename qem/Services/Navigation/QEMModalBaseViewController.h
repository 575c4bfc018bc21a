#pragma once

#include <memory>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Transitioning.h"
#include "platform/ui/ViewController.h"
#include "qem/Services/Navigation/QEMNavigationTypes.h"

// Presents the controller by fading it in over the screen.
class QEMTransitionFade : public platform::ui::AnimatedTransitioning {
 public:
  double transitionDuration(const platform::ui::TransitionContext*) const override { return 0.1; }
  void animateTransition(const std::shared_ptr<platform::ui::TransitionContext>& context) override;
};

// The fade for presentations; dismissals use the system animation.
class QEMFadingViewControllerTransitioningDelegate : public platform::ui::ViewControllerTransitioningDelegate {
 public:
  std::shared_ptr<platform::ui::AnimatedTransitioning> animationControllerForPresented(
      const std::shared_ptr<platform::ui::ViewController>& presented,
      const std::shared_ptr<platform::ui::ViewController>& presenting,
      const std::shared_ptr<platform::ui::ViewController>& source) override;
};

// A full-screen overlay holding one child in the frame its configuration
// gives; optionally dims what lies behind and closes on a tap outside the
// child.
class QEMModalBaseViewController : public platform::ui::ViewController,
                                   public platform::ui::GestureRecognizerDelegate {
 public:
  static std::shared_ptr<QEMModalBaseViewController> initWithChildViewController(
      const platform::ui::ViewController::Ptr& child, OIVModalOverlayConfig config);
  const char* typeName() const override { return "QEMModalBaseViewController"; }

  // The child's frame: what the provider returns for |size|, or zero without
  // a provider or for an empty rectangle.
  void setUpChildViewFrameWithSize(platform::ui::Size size);
  // Closes the overlay directly, outside the navigation queue.
  void dismissOverlay();

  const platform::ui::ViewController::Ptr& childViewController() const { return child_; }
  const OIVModalOverlayConfig& modalOverlayConfig() const { return config_; }

  void viewDidLoad() override;
  void viewWillTransitionToSize(platform::ui::Size size, platform::ui::TransitionCoordinator& coordinator) override;
  platform::ui::ViewController::Ptr childViewControllerForStatusBarStyle() const override { return child_; }
  bool shouldReceiveTouch(platform::ui::GestureRecognizer& recognizer, const platform::ui::Touch& touch) override;

 private:
  platform::ui::ViewController::Ptr child_;
  OIVModalOverlayConfig config_;
  std::shared_ptr<QEMFadingViewControllerTransitioningDelegate> fadingDelegate_;
};
