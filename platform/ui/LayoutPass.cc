// The layout pass: constraint updates, the engine's solution, then
// layoutSubviews top-down; run by layoutIfNeeded and at the end of every
// main-queue turn for windows that asked for it.

#include <functional>

#include "platform/dispatch/MainRunLoop.h"
#include "platform/ui/LayoutEngine.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewLayout.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

bool gPassRequested = false;
bool gObserverAdded = false;
int gPendingConstraintUpdates = 0;

void runPendingLayout() {
  if (!gPassRequested) return;
  gPassRequested = false;
  for (const auto& window : Window::allWindows()) window->layoutIfNeeded();
}

// Leaves first, so a container sees its subviews' constraints in place.
void updateConstraintsBelow(View& view) {
  for (const auto& sub : std::vector<View::Ptr>(view.subviews())) updateConstraintsBelow(*sub);
  if (view.needsUpdateConstraints()) view.updateConstraintsIfNeeded();
}

void deliverInsetChanges(View& view) {
  const EdgeInsets safe = view.safeAreaInsets();
  ViewLayoutState* s = ViewLayout::stateIfAny(view);
  if (!s && safe != EdgeInsets{}) s = &ViewLayout::state(view);
  if (s) {
    const EdgeInsets before = s->deliveredSafeArea.value_or(EdgeInsets{});
    s->deliveredSafeArea = safe;
    if (before != safe) {
      view.safeAreaInsetsDidChange();
      if (auto vc = view.owningViewController()) vc->viewSafeAreaInsetsDidChange();
    }
    if (s->marginsGuide || s->deliveredMargins) {
      const EdgeInsets margins = ViewLayout::effectiveMargins(view);
      if (s->deliveredMargins && *s->deliveredMargins != margins) {
        view.layoutMarginsDidChange();
        if (auto vc = view.owningViewController()) vc->viewLayoutMarginsDidChange();
      }
      s->deliveredMargins = margins;
    }
  }
  for (const auto& sub : std::vector<View::Ptr>(view.subviews())) deliverInsetChanges(*sub);
}

}  // namespace

void ViewLayout::requestLayoutPass() {
  gPassRequested = true;
  if (gObserverAdded) return;
  gObserverAdded = true;
  platform::dispatch::MainRunLoop::addEndOfTurnObserver(runPendingLayout);
}

void View::setNeedsLayout() {
  needsLayout_ = true;
  ViewLayout::requestLayoutPass();
}

void View::setNeedsUpdateConstraints() {
  ViewLayoutState& s = layoutState();
  if (!s.needsUpdateConstraints) {
    s.needsUpdateConstraints = true;
    ++gPendingConstraintUpdates;
  }
  setNeedsLayout();
}

bool View::needsUpdateConstraints() const { return layoutState_ && layoutState_->needsUpdateConstraints; }

void View::updateConstraintsIfNeeded() {
  if (!needsUpdateConstraints()) return;
  layoutState_->needsUpdateConstraints = false;
  --gPendingConstraintUpdates;
  if (auto vc = owningViewController()) {
    vc->updateViewConstraints();
  } else {
    updateConstraints();
  }
}

void View::layoutIfNeeded() {
  Ptr keep = shared_from_this();
  View& root = ViewLayout::root(*this);
  Ptr keepRoot = root.shared_from_this();
  // Applying frames can change safe areas and margins, and layoutSubviews can
  // change constraints: repeat while the engine still moves (a few rounds at
  // most, against constraints that never settle).
  for (int round = 0; round < 4; ++round) {
    if (gPendingConstraintUpdates > 0) updateConstraintsBelow(root);
    LayoutEngine* engine = ViewLayout::engineOf(root, false);
    const bool changed = engine && engine->update();
    if (round > 0 && !changed) break;
    if (changed) engine->applyFrames();
    deliverInsetChanges(root);
    layoutSubtreeIfNeeded();
  }
}

Size View::systemLayoutSizeFitting(Size target, LayoutPriority horizontalFitting, LayoutPriority verticalFitting) {
  Ptr keep = shared_from_this();
  if (gPendingConstraintUpdates > 0) updateConstraintsBelow(*this);
  LayoutEngine fitting(*this, target, horizontalFitting, verticalFitting);
  fitting.update();
  Size size = fitting.fittingSize();
  // The sizing engine wrote this subtree's variables: put back the tree's own.
  if (LayoutEngine* engine = ViewLayout::engineOf(*this, false)) engine->rewriteVariables();
  return size;
}

}  // namespace platform::ui
