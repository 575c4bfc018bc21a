// Safe areas and layout margins: what the safe-area and margins guides inset
// their view by.

#include <algorithm>
#include <limits>

#include "platform/ui/LayoutEngine.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewLayout.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

EdgeInsets add(const EdgeInsets& a, const EdgeInsets& b) {
  return {a.top + b.top, a.left + b.left, a.bottom + b.bottom, a.right + b.right};
}

// How far |inner| lies inside |rect| on each edge, clamped to the rect.
EdgeInsets insetsWithin(const Rect& rect, const Rect& inner) {
  EdgeInsets out;
  out.top = std::clamp(inner.minY() - rect.minY(), 0.0, rect.height());
  out.left = std::clamp(inner.minX() - rect.minX(), 0.0, rect.width());
  out.bottom = std::clamp(rect.maxY() - inner.maxY(), 0.0, rect.height());
  out.right = std::clamp(rect.maxX() - inner.maxX(), 0.0, rect.width());
  return out;
}

// The safe rectangle for |view| in root coordinates: the window's safe area,
// narrowed by the additional insets of controllers on the way down.
Rect safeRect(const View& view) {
  Rect safe;
  if (auto sup = view.superview()) {
    safe = safeRect(*sup);
  } else if (auto window = dynamic_cast<const Window*>(&view)) {
    safe = Rect{{}, window->frame().size}.insetBy(window->windowSafeAreaInsets());
  } else {
    constexpr double kHuge = 1e12;
    safe = Rect::make(-kHuge, -kHuge, 2 * kHuge, 2 * kHuge);
  }
  auto vc = view.owningViewController();
  if (vc && vc->additionalSafeAreaInsets() != EdgeInsets{}) {
    Rect mine = view.convertRect(view.bounds(), nullptr);
    safe = mine.insetBy(add(insetsWithin(mine, safe), vc->additionalSafeAreaInsets()));
  }
  return safe;
}

DirectionalEdgeInsets atLeast(const DirectionalEdgeInsets& a, const DirectionalEdgeInsets& b) {
  return {std::max(a.top, b.top), std::max(a.leading, b.leading), std::max(a.bottom, b.bottom),
          std::max(a.trailing, b.trailing)};
}

}  // namespace

EdgeInsets ViewLayout::safeAreaInsets(const View& view) {
  Rect mine = view.convertRect(view.bounds(), nullptr);
  return insetsWithin(mine, safeRect(view));
}

EdgeInsets ViewLayout::effectiveMargins(const View& view) {
  const ViewLayoutState* s = stateIfAny(view);
  EdgeInsets m = physicalInsets(view.directionalLayoutMargins(), view.effectiveUserInterfaceLayoutDirection());
  if (!s || s->insetsLayoutMarginsFromSafeArea) m = add(m, view.safeAreaInsets());
  auto sup = view.superview();
  if (s && s->preservesSuperviewLayoutMargins && sup) {
    // The superview's margins still apply where this view reaches into them.
    const EdgeInsets sm = effectiveMargins(*sup);
    const Rect f = view.frame();
    const Size ss = sup->frame().size;
    m.top = std::max(m.top, sm.top - f.minY());
    m.left = std::max(m.left, sm.left - f.minX());
    m.bottom = std::max(m.bottom, sm.bottom - (ss.height - f.maxY()));
    m.right = std::max(m.right, sm.right - (ss.width - f.maxX()));
  }
  return m;
}

EdgeInsets ViewLayout::guideInsets(const LayoutGuide& guide) {
  auto owner = guide.owningView();
  if (!owner) return {};
  switch (guide.kind()) {
    case LayoutGuide::Kind::LayoutMargins:
      return effectiveMargins(*owner);
    case LayoutGuide::Kind::SafeArea:
      return owner->safeAreaInsets();
    case LayoutGuide::Kind::ReadableContent:
    case LayoutGuide::Kind::Custom:
      break;
  }
  return {};
}

DirectionalEdgeInsets View::directionalLayoutMargins() const {
  auto vc = owningViewController();
  DirectionalEdgeInsets own = layoutState_ ? layoutState_->margins : DirectionalEdgeInsets{8, 8, 8, 8};
  if (vc && (!layoutState_ || !layoutState_->marginsSet)) own = {};
  if (vc && vc->viewRespectsSystemMinimumLayoutMargins()) own = atLeast(own, vc->systemMinimumLayoutMargins());
  return own;
}

void View::setDirectionalLayoutMargins(const DirectionalEdgeInsets& margins) {
  ViewLayoutState& s = layoutState();
  if (s.marginsSet && s.margins == margins) return;
  s.margins = margins;
  s.marginsSet = true;
  setNeedsLayout();
}

EdgeInsets View::layoutMargins() const {
  return physicalInsets(directionalLayoutMargins(), effectiveUserInterfaceLayoutDirection());
}

void View::setLayoutMargins(const EdgeInsets& margins) {
  setDirectionalLayoutMargins(directionalInsets(margins, effectiveUserInterfaceLayoutDirection()));
}

bool View::preservesSuperviewLayoutMargins() const { return layoutState_ && layoutState_->preservesSuperviewLayoutMargins; }

void View::setPreservesSuperviewLayoutMargins(bool preserves) {
  layoutState().preservesSuperviewLayoutMargins = preserves;
  setNeedsLayout();
}

bool View::insetsLayoutMarginsFromSafeArea() const {
  return !layoutState_ || layoutState_->insetsLayoutMarginsFromSafeArea;
}

void View::setInsetsLayoutMarginsFromSafeArea(bool insets) {
  layoutState().insetsLayoutMarginsFromSafeArea = insets;
  setNeedsLayout();
}

Rect LayoutGuide::layoutFrame() const {
  auto owner = owner_.lock();
  if (!owner) return {};
  Rect mine = LayoutEngine::rectOf(variables_);
  Rect theirs = LayoutEngine::rectOf(ViewLayout::state(*owner).variables);
  return Rect{{mine.origin.x - theirs.origin.x, mine.origin.y - theirs.origin.y}, mine.size};
}

// Controller members.

DirectionalEdgeInsets ViewController::systemMinimumLayoutMargins() const {
  if (systemMinimumLayoutMargins_) return *systemMinimumLayoutMargins_;
  // Wider screens get wider margins.
  const bool regular = traitCollection().horizontalSizeClass == UserInterfaceSizeClass::Regular;
  const double side = regular ? 20 : 16;
  return DirectionalEdgeInsets{0, side, 0, side};
}

void ViewController::setSystemMinimumLayoutMargins(const DirectionalEdgeInsets& margins) {
  systemMinimumLayoutMargins_ = margins;
  if (auto v = viewIfLoaded()) v->setNeedsLayout();
}

void ViewController::setViewRespectsSystemMinimumLayoutMargins(bool respects) {
  viewRespectsSystemMinimumLayoutMargins_ = respects;
  if (auto v = viewIfLoaded()) v->setNeedsLayout();
}

void ViewController::setAdditionalSafeAreaInsets(const EdgeInsets& insets) {
  additionalSafeAreaInsets_ = insets;
  if (auto v = viewIfLoaded()) v->setNeedsLayout();
}

void ViewController::updateViewConstraints() {
  if (auto v = viewIfLoaded()) v->updateConstraints();
}

}  // namespace platform::ui
