#include "uikit/components/Dialog/ZUVDialogTransitionController.h"

#include <algorithm>

#include "platform/ui/AffineTransform.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "uikit/components/Dialog/ZUVDialogPresentationController.h"

using platform::ui::AffineTransform;
using platform::ui::TransitionContext;
using platform::ui::View;

namespace {

constexpr double kStartScale = 0.95;

class ZUVDialogTransitionAnimator final : public platform::ui::AnimatedTransitioning {
 public:
  ZUVDialogTransitionAnimator(double duration, bool presenting) : duration_(duration), presenting_(presenting) {}

  double transitionDuration(const TransitionContext*) const override { return duration_; }

  void animateTransition(const std::shared_ptr<TransitionContext>& context) override {
    auto view = presenting_ ? context->toView() : context->fromView();
    if (!view) {
      context->completeTransition(true);
      return;
    }
    if (presenting_) {
      view->setAlpha(0);
      view->setTransform(AffineTransform::scale(kStartScale, kStartScale));
    }
    const bool presenting = presenting_;
    View::animate(
        context->isAnimated() ? duration_ : 0,
        [view, presenting] {
          view->setAlpha(presenting ? 1 : 0);
          view->setTransform(presenting ? AffineTransform::identity() : AffineTransform::scale(kStartScale, kStartScale));
        },
        [context, view, presenting](bool) {
          if (!presenting) {
            // The dialog may be presented again later: restore its look.
            view->setAlpha(1);
            view->setTransform(AffineTransform::identity());
          }
          context->completeTransition(!context->transitionWasCancelled());
        });
  }

 private:
  const double duration_;
  const bool presenting_;
};

}  // namespace

void ZUVDialogTransitionController::setDialogTransitionDuration(double seconds) { duration_ = std::max(0.0, seconds); }

std::shared_ptr<platform::ui::AnimatedTransitioning> ZUVDialogTransitionController::animationControllerForPresented(
    const std::shared_ptr<platform::ui::ViewController>&, const std::shared_ptr<platform::ui::ViewController>&,
    const std::shared_ptr<platform::ui::ViewController>&) {
  return std::make_shared<ZUVDialogTransitionAnimator>(duration_, true);
}

std::shared_ptr<platform::ui::AnimatedTransitioning> ZUVDialogTransitionController::animationControllerForDismissed(
    const std::shared_ptr<platform::ui::ViewController>&) {
  return std::make_shared<ZUVDialogTransitionAnimator>(duration_, false);
}

std::shared_ptr<platform::ui::PresentationController>
ZUVDialogTransitionController::presentationControllerForPresented(
    const std::shared_ptr<platform::ui::ViewController>& presented,
    const std::shared_ptr<platform::ui::ViewController>& presenting,
    const std::shared_ptr<platform::ui::ViewController>&) {
  auto controller = std::make_shared<ZUVDialogPresentationController>(presented, presenting);
  if (configure_) configure_(*controller);
  presentationController_ = controller;
  return controller;
}
