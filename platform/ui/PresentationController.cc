#include "platform/ui/PresentationController.h"

#include <algorithm>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/LayoutTypes.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/Transitioning.h"
#include "platform/ui/Window.h"

namespace platform::ui {

ModalPresentationStyle resolvedPresentationStyle(ModalPresentationStyle style) {
  return style == ModalPresentationStyle::Automatic ? ModalPresentationStyle::PageSheet : style;
}

void PresentationContainerView::layoutSubviews() {
  if (auto controller = controller_.lock()) controller->layoutContainer();
}

View::Ptr PresentationContainerView::hitTest(Point point) {
  auto hit = View::hitTest(point);
  return hit.get() == this ? nullptr : hit;
}

PresentationController::PresentationController(const ViewController::Ptr& presented,
                                               const ViewController::Ptr& presenting)
    : presented_(presented), presenting_(presenting) {
  if (presented) style_ = resolvedPresentationStyle(presented->modalPresentationStyle());
}

PresentationController::~PresentationController() = default;

View::Ptr PresentationController::presentedView() const {
  auto presented = presented_.lock();
  return presented ? presented->view() : nullptr;
}

Rect PresentationController::frameOfPresentedViewInContainerView() const {
  return frameForStyle(adaptivePresentationStyle());
}

bool PresentationController::shouldRemovePresentersView() const {
  auto style = adaptivePresentationStyle();
  return style == ModalPresentationStyle::FullScreen || style == ModalPresentationStyle::CurrentContext;
}

Rect PresentationController::largeSheetFrame() const {
  if (!container_) return Rect::zero();
  Rect bounds = container_->bounds();
  double top = std::min(bounds.height(), container_->safeAreaInsets().top + SheetTopGap);
  return Rect::make(bounds.minX(), bounds.minY() + top, bounds.width(), bounds.height() - top);
}

Rect PresentationController::frameForStyle(ModalPresentationStyle style) const {
  if (!container_) return Rect::zero();
  switch (style) {
    case ModalPresentationStyle::PageSheet:
    case ModalPresentationStyle::FormSheet:
    case ModalPresentationStyle::Popover:
      return largeSheetFrame();
    case ModalPresentationStyle::CurrentContext:
    case ModalPresentationStyle::OverCurrentContext:
      // Over the presenting controller's view only.
      if (auto presenting = presenting_.lock()) {
        if (auto view = presenting->viewIfLoaded(); view && view->window() == container_->window()) {
          return view->convertRect(view->bounds(), container_.get());
        } else if (auto superview = removedPresenterSuperview_.lock();
                   view && superview && superview->window() == container_->window()) {
          // Taken out of the window (CurrentContext): where it was.
          return superview->convertRect(view->frame(), container_.get());
        }
      }
      return container_->bounds();
    default:
      return container_->bounds();
  }
}

ModalPresentationStyle PresentationController::adaptivePresentationStyle() const {
  return adaptivePresentationStyle(traitCollection());
}

ModalPresentationStyle PresentationController::adaptivePresentationStyle(const TraitCollection& traits) const {
  if (auto d = delegate()) {
    if (auto chosen = d->adaptivePresentationStyle(const_cast<PresentationController&>(*this), traits)) {
      return *chosen == ModalPresentationStyle::None ? style_ : resolvedPresentationStyle(*chosen);
    }
  }
  bool compact = traits.horizontalSizeClass == UserInterfaceSizeClass::Compact;
  if (compact && (style_ == ModalPresentationStyle::Popover || style_ == ModalPresentationStyle::FormSheet)) {
    return ModalPresentationStyle::PageSheet;
  }
  return style_;
}

TraitCollection PresentationController::traitCollection() const {
  if (container_) return container_->traitCollection();
  if (auto presenting = presenting_.lock()) return presenting->traitCollection();
  return TraitCollection{};
}

bool PresentationController::dismissByUser() {
  auto presented = presented_.lock();
  auto presenting = presenting_.lock();
  if (!presented || !presenting || presented->presentingViewController() != presenting ||
      presented->isBeingDismissed()) {
    return false;
  }
  auto d = delegate();
  if (presented->isModalInPresentation() || (d && !d->presentationControllerShouldDismiss(*this))) {
    if (d) d->presentationControllerDidAttemptToDismiss(*this);
    return false;
  }
  if (d) d->presentationControllerWillDismiss(*this);
  std::weak_ptr<PresentationController> weakSelf = weak_from_this();
  presenting->dismiss(true, [weakSelf] {
    auto self = weakSelf.lock();
    if (!self) return;
    if (auto delegate = self->delegate()) delegate->presentationControllerDidDismiss(*self);
  });
  return true;
}

void PresentationController::installContainer(const View::Ptr& host) {
  container_ = std::make_shared<PresentationContainerView>(host->bounds());
  container_->controller_ = weak_from_this();
  container_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  host->addSubview(container_);
  containerViewDidLoad();
}

void PresentationController::layoutContainer() {
  containerViewWillLayoutSubviews();
  // A presented view placed by constraints (custom trays) keeps the frame
  // the solver gives it.
  if (auto view = presentedView();
      view && view->superview() == container_ && view->translatesAutoresizingMaskIntoConstraints()) {
    view->setFrame(frameOfPresentedViewInContainerView());
  }
  containerViewDidLayoutSubviews();
}

void PresentationController::removeContainer() {
  if (container_) container_->removeFromSuperview();
  container_.reset();
}

std::shared_ptr<PresentationController> ViewController::presentationController() {
  // A style changed before presenting makes a fresh controller of the new kind.
  if (presentationController_ && !presenting_.lock() &&
      presentationController_->presentationStyle() != resolvedPresentationStyle(modalPresentationStyle_)) {
    presentationController_.reset();
  }
  if (!presentationController_) {
    auto self = shared_from_this();
    auto presenting = presenting_.lock();
    switch (resolvedPresentationStyle(modalPresentationStyle_)) {
      case ModalPresentationStyle::Popover:
        presentationController_ = std::make_shared<PopoverPresentationController>(self, presenting);
        break;
      case ModalPresentationStyle::PageSheet:
      case ModalPresentationStyle::FormSheet:
        presentationController_ = std::make_shared<SheetPresentationController>(self, presenting);
        break;
      default:
        presentationController_ = std::make_shared<PresentationController>(self, presenting);
    }
  }
  return presentationController_;
}

std::shared_ptr<PopoverPresentationController> ViewController::popoverPresentationController() {
  if (resolvedPresentationStyle(modalPresentationStyle_) != ModalPresentationStyle::Popover) return nullptr;
  return std::dynamic_pointer_cast<PopoverPresentationController>(presentationController());
}

std::shared_ptr<SheetPresentationController> ViewController::sheetPresentationController() {
  auto style = resolvedPresentationStyle(modalPresentationStyle_);
  if (style != ModalPresentationStyle::PageSheet && style != ModalPresentationStyle::FormSheet) return nullptr;
  return std::dynamic_pointer_cast<SheetPresentationController>(presentationController());
}

}  // namespace platform::ui
