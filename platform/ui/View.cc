#include "platform/ui/View.h"

#include <algorithm>
#include <cstdio>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Diagnostics.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewLayout.h"
#include "platform/ui/ViewLayoutState.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

bool takesPartInAppearance(const ViewController& vc) {
  return vc.appearanceState() == AppearanceState::Appeared || vc.appearanceState() == AppearanceState::Appearing;
}

// A child controller whose view enters a visible parent's view appears with
// it, unless the parent drives its children's appearance itself.
std::shared_ptr<ViewController> autoForwardingChild(const View& view) {
  auto vc = view.owningViewController();
  if (!vc) return nullptr;
  auto parent = vc->parent();
  if (!parent || !parent->shouldAutomaticallyForwardAppearanceMethods()) return nullptr;
  return vc;
}

}  // namespace

View::View(Rect frame) : frame_(frame) {}

View::~View() = default;

void View::setFrame(Rect frame) {
  AnimatableChangeScope animatable(*this);
  const Size old = frame_.size;
  frame_ = frame;
  if (frame.size != old) ViewLayout::sizeDidChange(*this, old);
}

void View::setBounds(Rect bounds) {
  AnimatableChangeScope animatable(*this);
  boundsOrigin_ = bounds.origin;
  if (bounds.size != frame_.size) {
    Point c = center();
    const Size old = frame_.size;
    frame_.size = bounds.size;
    setCenter(c);
    ViewLayout::sizeDidChange(*this, old);
  }
}

void View::setCenter(Point c) {
  AnimatableChangeScope animatable(*this);
  frame_.origin = {c.x - frame_.size.width / 2, c.y - frame_.size.height / 2};
}

void View::setAlpha(double alpha) {
  AnimatableChangeScope animatable(*this);
  alpha_ = std::clamp(alpha, 0.0, 1.0);
}

void View::setBackgroundColor(std::optional<Color> color) {
  AnimatableChangeScope animatable(*this);
  backgroundColor_ = std::move(color);
}

void View::setTransform(const AffineTransform& transform) {
  AnimatableChangeScope animatable(*this);
  layer_.transform = transform;
}

Color View::tintColor() const {
  if (tintColor_) return *tintColor_;
  if (auto sup = superview()) return sup->tintColor();
  return Color::fromHex(0x007AFF);
}

View::Ptr View::viewWithTag(int64_t tag) {
  if (tag_ == tag) return shared_from_this();
  for (const auto& sub : subviews_) {
    if (auto found = sub->viewWithTag(tag)) return found;
  }
  return nullptr;
}

View::Ptr View::findViewWithAccessibilityIdentifier(const std::string& identifier) {
  if (accessibilityIdentifier_ == identifier) return shared_from_this();
  for (const auto& sub : subviews_) {
    if (auto found = sub->findViewWithAccessibilityIdentifier(identifier)) return found;
  }
  return nullptr;
}

void View::addSubview(const Ptr& view) { attachSubview(view, subviews_.size()); }

void View::insertSubview(const Ptr& view, size_t index) { attachSubview(view, index); }

void View::insertSubviewAbove(const Ptr& view, const Ptr& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  if (it == subviews_.end()) return addSubview(view);
  size_t index = static_cast<size_t>(it - subviews_.begin()) + 1;
  if (view && view->superview().get() == this) {
    auto self = std::find(subviews_.begin(), subviews_.end(), view);
    if (self < it) --index;
  }
  attachSubview(view, index);
}

void View::insertSubviewBelow(const Ptr& view, const Ptr& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  if (it == subviews_.end()) return insertSubview(view, 0);
  size_t index = static_cast<size_t>(it - subviews_.begin());
  if (view && view->superview().get() == this) {
    auto self = std::find(subviews_.begin(), subviews_.end(), view);
    if (self < it) --index;
  }
  attachSubview(view, index);
}

void View::bringSubviewToFront(const Ptr& view) {
  if (view && view->superview().get() == this) attachSubview(view, subviews_.size());
}

void View::sendSubviewToBack(const Ptr& view) {
  if (view && view->superview().get() == this) attachSubview(view, 0);
}

void View::attachSubview(const Ptr& view, size_t index) {
  if (!view) return;
  if (view.get() == this || isDescendantOf(*view)) {
    warn(std::string("Refusing to add ") + view->typeName() + " inside itself");
    return;
  }
  if (view->superview().get() == this) {
    // Only a change of order.
    subviews_.erase(std::find(subviews_.begin(), subviews_.end(), view));
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), view);
    return;
  }
  Ptr keep = view;
  view->willMoveToSuperview(this);
  if (view->superview()) view->detachFromSuperview();
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), view);
  view->superview_ = weak_from_this();
  ViewLayout::didAttach(*view);
  view->didMoveToSuperview();
  didAddSubview(*view);
  view->propagateTraitChanges();

  if (auto vc = autoForwardingChild(*view)) {
    auto parent = vc->parent();
    if (parent->isVisible() && parent->isViewLoaded() && isDescendantOf(*parent->viewIfLoaded()) &&
        vc->appearanceState() == AppearanceState::Disappeared) {
      vc->beginAppearanceTransition(true, false);
      vc->endAppearanceTransition();
    }
  }
}

void View::detachFromSuperview() {
  auto sup = superview();
  if (!sup) return;
  Ptr keep = shared_from_this();
  ViewLayout::willDetach(*this);
  auto vc = autoForwardingChild(*this);
  bool disappear = vc && takesPartInAppearance(*vc);
  if (disappear) vc->beginAppearanceTransition(false, false);
  sup->willRemoveSubview(*this);
  auto& siblings = sup->subviews_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
  superview_.reset();
  if (disappear) vc->endAppearanceTransition();
}

void View::removeFromSuperview() {
  if (!superview()) return;
  // A first responder leaving its window stops editing (the keyboard goes).
  endEditing(true);
  willMoveToSuperview(nullptr);
  detachFromSuperview();
  didMoveToSuperview();
  propagateTraitChanges();
}

bool View::isDescendantOf(const View& ancestor) const {
  for (const View* v = this; v; v = v->superview_.lock().get()) {
    if (v == &ancestor) return true;
  }
  return false;
}

const View* View::rootView() const {
  const View* v = this;
  while (auto sup = v->superview_.lock()) v = sup.get();
  return v;
}

std::shared_ptr<Window> View::window() const {
  const View* root = rootView();
  auto ptr = std::const_pointer_cast<View>(root->weak_from_this().lock());
  return std::dynamic_pointer_cast<Window>(ptr);
}

std::shared_ptr<ViewController> View::enclosingViewController() const {
  for (const View* v = this; v; v = v->superview_.lock().get()) {
    if (auto vc = v->owner_.lock()) return vc;
  }
  return nullptr;
}

TraitCollection View::traitCollection() const {
  TraitCollection t;
  auto vc = owner_.lock();
  if (auto sup = superview()) {
    t = sup->traitCollection();
  } else if (vc) {
    t = vc->inheritedTraitCollection();
  } else {
    t = Screen::main().traitCollection();
  }
  if (vc) t = t.overriddenBy(vc->traitOverrides());
  return t.overriddenBy(traitOverrides_);
}

void View::setTraitOverrides(const TraitCollection& overrides) {
  traitOverrides_ = overrides;
  propagateTraitChanges();
}

void View::setOverrideUserInterfaceStyle(UserInterfaceStyle style) {
  TraitCollection o = traitOverrides_;
  o.userInterfaceStyle = style;
  setTraitOverrides(o);
}

void View::traitCollectionDidChange(const TraitCollection&) {}

void View::propagateTraitChanges() {
  Ptr keep = shared_from_this();
  TraitCollection now = traitCollection();
  if (deliveredTraits_ && *deliveredTraits_ != now) {
    TraitCollection previous = *deliveredTraits_;
    deliveredTraits_ = now;
    traitCollectionDidChange(previous);
    if (traitChangeHandler_) {
      auto handler = traitChangeHandler_;
      handler(*this, previous);
    }
  } else {
    deliveredTraits_ = now;
  }
  if (auto vc = owner_.lock()) {
    vc->deliverTraitChangeIfNeeded();
    vc->propagateTraitChangesToDetached();
  }
  for (const auto& sub : std::vector<Ptr>(subviews_)) sub->propagateTraitChanges();
}

void View::layoutSubtreeIfNeeded() {
  Ptr keep = shared_from_this();
  if (needsLayout_) {
    needsLayout_ = false;
    auto vc = owner_.lock();
    if (vc) vc->viewWillLayoutSubviews();
    layoutSubviews();
    if (vc) vc->viewDidLayoutSubviews();
  }
  for (const auto& sub : std::vector<Ptr>(subviews_)) sub->layoutSubtreeIfNeeded();
}

Size View::sizeThatFits(Size) const { return frame_.size; }

void View::sizeToFit() { frame_.size = sizeThatFits(frame_.size); }

Point View::originInRoot() const {
  Point p;
  const View* v = this;
  while (auto sup = v->superview_.lock()) {
    p.x += v->frame_.origin.x - v->boundsOrigin_.x;
    p.y += v->frame_.origin.y - v->boundsOrigin_.y;
    v = sup.get();
  }
  return p;
}

Point View::convertPoint(Point point, const View* other) const {
  return ViewLayout::convertPoint(*this, point, other);
}

Rect View::convertRect(Rect rect, const View* other) const { return Rect{convertPoint(rect.origin, other), rect.size}; }

EdgeInsets View::safeAreaInsets() const { return ViewLayout::safeAreaInsets(*this); }

View::Ptr View::hitTest(Point point) {
  if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01 || !pointInside(point)) return nullptr;
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    const auto& sub = *it;
    Point inSub = ViewLayout::pointFromSuperview(*sub, point);
    if (auto hit = sub->hitTest(inSub)) return hit;
  }
  return shared_from_this();
}

bool View::pointInside(Point point) const { return bounds().contains(point); }

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  if (!recognizer) return;
  if (auto old = recognizer->view()) {
    if (old.get() == this) return;
    old->removeGestureRecognizer(recognizer);
  }
  gestureRecognizers_.push_back(recognizer);
  recognizer->view_ = weak_from_this();
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
  if (it == gestureRecognizers_.end()) return;
  (*it)->view_.reset();
  gestureRecognizers_.erase(it);
}

std::string View::debugDescription() const {
  char buf[160];
  std::snprintf(buf, sizeof buf, "<%s frame=(%g %g; %g %g)", typeName(), frame_.origin.x, frame_.origin.y,
                frame_.size.width, frame_.size.height);
  std::string s = buf;
  if (!accessibilityIdentifier_.empty()) s += " id=\"" + accessibilityIdentifier_ + "\"";
  if (hidden_) s += " hidden";
  if (alpha_ < 1) s += " alpha=" + std::to_string(alpha_).substr(0, 4);
  return s + ">";
}

void View::describe(std::string& out, int depth) const {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += debugDescription();
  out += '\n';
  for (const auto& sub : subviews_) sub->describe(out, depth + 1);
}

std::string View::recursiveDescription() const {
  std::string out;
  describe(out, 0);
  return out;
}

}  // namespace platform::ui
