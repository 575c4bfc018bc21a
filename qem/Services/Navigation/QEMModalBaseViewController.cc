#include "qem/Services/Navigation/QEMModalBaseViewController.h"

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::ViewController;

void QEMTransitionFade::animateTransition(const std::shared_ptr<platform::ui::TransitionContext>& context) {
  auto toView = context->toView();
  if (!toView) {
    context->completeTransition(true);
    return;
  }
  toView->setAlpha(0);
  context->containerView()->addSubview(toView);
  toView->setFrame(platform::ui::Screen::main().bounds());
  platform::ui::View::animate(
      transitionDuration(context.get()), [toView] { toView->setAlpha(1); },
      [context](bool) { context->completeTransition(true); });
}

std::shared_ptr<platform::ui::AnimatedTransitioning>
QEMFadingViewControllerTransitioningDelegate::animationControllerForPresented(
    const std::shared_ptr<ViewController>&, const std::shared_ptr<ViewController>&,
    const std::shared_ptr<ViewController>&) {
  return std::make_shared<QEMTransitionFade>();
}

std::shared_ptr<QEMModalBaseViewController> QEMModalBaseViewController::initWithChildViewController(
    const ViewController::Ptr& child, OIVModalOverlayConfig config) {
  auto overlay = std::make_shared<QEMModalBaseViewController>();
  overlay->child_ = child;
  overlay->config_ = std::move(config);
  overlay->fadingDelegate_ = std::make_shared<QEMFadingViewControllerTransitioningDelegate>();
  overlay->setModalPresentationStyle(platform::ui::ModalPresentationStyle::Custom);
  overlay->setTransitioningDelegate(overlay->fadingDelegate_);
  overlay->setModalPresentationCapturesStatusBarAppearance(true);
  if (child) overlay->addChild(child);
  return overlay;
}

void QEMModalBaseViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  auto root = view();
  root->setBackgroundColor(config_.type == 1 ? Color(0, 0, 0, 0.3) : Color::clear());
  if (config_.shouldDisimissOnBackgroundTouch) {
    std::weak_ptr<QEMModalBaseViewController> weak =
        std::static_pointer_cast<QEMModalBaseViewController>(shared_from_this());
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>([weak](platform::ui::GestureRecognizer&) {
      if (auto self = weak.lock()) self->dismissOverlay();
    });
    tap->setDelegate(std::weak_ptr<platform::ui::GestureRecognizerDelegate>(
        std::static_pointer_cast<QEMModalBaseViewController>(shared_from_this())));
    root->addGestureRecognizer(tap);
  }
  if (child_) {
    root->addSubview(child_->view());
    child_->didMoveToParent(this);
  }
  setUpChildViewFrameWithSize(root->bounds().size);
}

void QEMModalBaseViewController::viewWillTransitionToSize(Size size, platform::ui::TransitionCoordinator& coordinator) {
  ViewController::viewWillTransitionToSize(size, coordinator);
  std::weak_ptr<QEMModalBaseViewController> weak =
      std::static_pointer_cast<QEMModalBaseViewController>(shared_from_this());
  coordinator.animateAlongsideTransition([weak, size] {
    if (auto self = weak.lock()) self->setUpChildViewFrameWithSize(size);
  });
}

void QEMModalBaseViewController::setUpChildViewFrameWithSize(Size size) {
  if (!child_) return;
  Rect frame = Rect::zero();
  if (auto provider = config_.contentFrameProvider()) {
    Rect provided = provider(Rect::make(0, 0, size.width, size.height));
    if (!provided.isEmpty()) frame = provided;
  }
  child_->view()->setFrame(frame);
}

void QEMModalBaseViewController::dismissOverlay() { dismiss(false); }

bool QEMModalBaseViewController::shouldReceiveTouch(platform::ui::GestureRecognizer&,
                                                    const platform::ui::Touch& touch) {
  // Taps on the child are not taken.
  auto touched = touch.view.lock();
  return touched && touched == viewIfLoaded();
}
