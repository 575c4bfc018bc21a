// Dragging a sheet between its detents with a pan on the presented view.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SheetPresentationController.h"

namespace platform::ui {
namespace {

// Leaves scrolling and controls inside the sheet to themselves: the drag
// takes only touches that land outside any scroll view or control.
class SheetDragDelegate : public GestureRecognizerDelegate {
 public:
  bool shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) override {
    auto sheetView = recognizer.view();
    for (auto view = touch.view.lock(); view; view = view->superview()) {
      if (dynamic_cast<ScrollView*>(view.get()) || dynamic_cast<Control*>(view.get())) return false;
      if (view == sheetView) break;
    }
    return true;
  }
};

}  // namespace

void SheetPresentationController::installDragRecognizer() {
  auto view = presentedView();
  if (!view || dragRecognizer_) return;
  std::weak_ptr<SheetPresentationController> weakSelf =
      std::static_pointer_cast<SheetPresentationController>(shared_from_this());
  dragRecognizer_ = std::make_shared<PanGestureRecognizer>([weakSelf](GestureRecognizer& recognizer) {
    if (auto self = weakSelf.lock()) self->handleDrag(static_cast<PanGestureRecognizer&>(recognizer));
  });
  // Controls and lists inside the sheet keep their touches.
  dragRecognizer_->setCancelsTouchesInView(false);
  dragDelegate_ = std::make_shared<SheetDragDelegate>();
  dragRecognizer_->setDelegate(dragDelegate_);
  view->addGestureRecognizer(dragRecognizer_);
}

void SheetPresentationController::presentationTransitionDidEnd(bool completed) {
  PresentationController::presentationTransitionDidEnd(completed);
  if (!completed) removeDragRecognizer();
}

void SheetPresentationController::dismissalTransitionDidEnd(bool completed) {
  PresentationController::dismissalTransitionDidEnd(completed);
  if (completed) removeDragRecognizer();
}

void SheetPresentationController::removeDragRecognizer() {
  // The presented view outlives this controller: it must not keep a drag
  // that would compete with the next presentation's.
  if (dragRecognizer_) {
    if (auto view = dragRecognizer_->view()) view->removeGestureRecognizer(dragRecognizer_);
  }
  dragRecognizer_.reset();
  dragHeight_.reset();
}

void SheetPresentationController::handleDrag(PanGestureRecognizer& pan) {
  auto view = presentedView();
  auto presented = presentedViewController();
  // A centred form card does not move, nor does a sheet on its way out.
  if (!view || !containerView() || !isEdgeAttached() || !presented || presented->isBeingDismissed()) {
    dragHeight_.reset();
    return;
  }
  auto resolved = resolvedDetents();
  const double largest = resolved.empty() ? largeSheetFrame().height() : resolved.back().second;
  switch (pan.state()) {
    case GestureRecognizerState::Began:
      dragStartHeight_ = view->frame().height();
      [[fallthrough]];
    case GestureRecognizerState::Changed: {
      // Dragging down (positive y) lowers the sheet's top edge.
      double height = dragStartHeight_ - pan.translationIn(containerView().get()).y;
      dragHeight_ = std::clamp(std::isfinite(height) ? height : dragStartHeight_, 0.0, largest);
      relayout();
      break;
    }
    case GestureRecognizerState::Ended: {
      double height = dragHeight_.value_or(view->frame().height());
      double velocity = pan.velocityIn(containerView().get()).y;
      settleDrag(height, std::isfinite(velocity) ? velocity : 0);
      break;
    }
    default:
      // Cancelled or failed: back where the sheet rests.
      dragHeight_.reset();
      relayout();
      break;
  }
}

void SheetPresentationController::settleDrag(double height, double velocity) {
  auto resolved = resolvedDetents();
  dragHeight_.reset();
  if (resolved.empty()) return relayout();
  // Where the sheet goes: a detent, or nowhere (dismissed).
  std::optional<std::string> target;
  if (std::abs(velocity) >= DetentSwitchVelocity) {
    // Flung: the next detent past the finger's height in the fling's direction.
    if (velocity < 0) {
      target = resolved.back().first;
      for (const auto& [id, h] : resolved) {
        if (h > height) {
          target = id;
          break;
        }
      }
    } else {
      for (const auto& [id, h] : resolved) {
        if (h < height) target = id;
      }
    }
  } else {
    // Let go: the nearest detent, with no height at all as one more choice.
    double best = height;
    for (const auto& [id, h] : resolved) {
      if (std::abs(h - height) < best) {
        best = std::abs(h - height);
        target = id;
      }
    }
  }
  if (!target) {
    relayout();
    if (dismissByUser()) return;
    target = resolved.front().first;
  }
  const std::string chosen = *target;
  View::animate(0.35, [&] { selectDetentByUser(chosen); });
}

void SheetPresentationController::selectDetentByUser(const std::string& identifier) {
  const bool changed = currentDetentIdentifier() != identifier;
  selectedDetentIdentifier_ = identifier;
  relayout();
  if (!changed) return;
  if (auto sheetDelegate = std::dynamic_pointer_cast<SheetPresentationControllerDelegate>(delegate())) {
    sheetDelegate->sheetPresentationControllerDidChangeSelectedDetentIdentifier(*this);
  }
}

}  // namespace platform::ui
