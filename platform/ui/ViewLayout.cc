// View's layout members: anchors' owners, guides, priorities, masks, layout
// direction, and the hooks View calls when its tree or size changes.

#include "platform/ui/ViewLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/LayoutEngine.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {
namespace {

UserInterfaceLayoutDirection gApplicationDirection = UserInterfaceLayoutDirection::LeftToRight;
uint64_t gDirectionGeneration = 1;

int axisIndex(LayoutConstraintAxis axis) { return axis == LayoutConstraintAxis::Horizontal ? 0 : 1; }

bool refersInto(const LayoutConstraint& c, const View& subtree) {
  auto first = c.firstItem().hostView();
  auto second = c.secondItem().hostView();
  return (first && first->isDescendantOf(subtree)) || (second && second->isDescendantOf(subtree));
}

}  // namespace

UserInterfaceLayoutDirection applicationLayoutDirection() { return gApplicationDirection; }

void setApplicationLayoutDirection(UserInterfaceLayoutDirection direction) {
  if (direction == gApplicationDirection) return;
  gApplicationDirection = direction;
  ViewLayout::bumpDirectionGeneration();
}

uint64_t ViewLayout::directionGeneration() { return gDirectionGeneration; }

void ViewLayout::bumpDirectionGeneration() {
  ++gDirectionGeneration;
  requestLayoutPass();
}

void View::LayoutStateDeleter::operator()(ViewLayoutState* state) const { delete state; }

ViewLayoutState& View::layoutState() const {
  if (!layoutState_) layoutState_.reset(new ViewLayoutState());
  return *layoutState_;
}

View& ViewLayout::root(View& view) {
  View* v = &view;
  while (auto sup = v->superview()) v = sup.get();
  return *v;
}

LayoutEngine* ViewLayout::engineOf(View& view, bool create) {
  View& r = root(view);
  ViewLayoutState& s = state(r);
  if (!s.engine && create) s.engine = std::make_shared<LayoutEngine>(r);
  return s.engine.get();
}

void ViewLayout::sizeDidChange(View& view, Size oldSize) {
  view.setNeedsLayout();
  const ViewLayoutState* s = view.layoutState_.get();
  if (s && !s->autoresizesSubviews) return;
  const Size newSize = view.frame().size;
  for (const auto& sub : std::vector<View::Ptr>(view.subviews())) {
    const ViewLayoutState* ss = sub->layoutState_.get();
    if (!ss || ss->autoresizingMask == AutoresizingMask::None || !sub->translatesAutoresizingMaskIntoConstraints()) {
      continue;
    }
    sub->setFrame(autoresized(sub->frame(), oldSize, newSize, ss->autoresizingMask));
  }
}

Rect ViewLayout::autoresized(Rect frame, Size oldSuper, Size newSuper, uint32_t mask) {
  auto axis = [mask](double origin, double size, double oldTotal, double newTotal, uint32_t before, uint32_t middle,
                     uint32_t after, double& outOrigin, double& outSize) {
    const double parts[3] = {origin, size, oldTotal - origin - size};
    const bool flexible[3] = {(mask & before) != 0, (mask & middle) != 0, (mask & after) != 0};
    double total = 0;
    int count = 0;
    for (int i = 0; i < 3; ++i) {
      if (flexible[i]) {
        total += std::max(0.0, parts[i]);
        ++count;
      }
    }
    outOrigin = origin;
    outSize = size;
    if (count == 0) return;
    const double delta = newTotal - oldTotal;
    auto share = [&](int i) { return total > 0 ? std::max(0.0, parts[i]) / total : 1.0 / count; };
    if (flexible[0]) outOrigin += delta * share(0);
    if (flexible[1]) outSize += delta * share(1);
  };
  Rect out = frame;
  axis(frame.origin.x, frame.size.width, oldSuper.width, newSuper.width, AutoresizingMask::FlexibleLeftMargin,
       AutoresizingMask::FlexibleWidth, AutoresizingMask::FlexibleRightMargin, out.origin.x, out.size.width);
  axis(frame.origin.y, frame.size.height, oldSuper.height, newSuper.height, AutoresizingMask::FlexibleTopMargin,
       AutoresizingMask::FlexibleHeight, AutoresizingMask::FlexibleBottomMargin, out.origin.y, out.size.height);
  return out;
}

void ViewLayout::didAttach(View& view) {
  ViewLayoutState* s = view.layoutState_.get();
  const bool hadEngine = s && s->engine;
  if (hadEngine) s->engine.reset();
  if (LayoutEngine* engine = engineOf(view, hadEngine)) engine->invalidate();
  view.setNeedsLayout();
}

void ViewLayout::willDetach(View& view) {
  // Constraints held above the view that reach into it cannot hold any more.
  for (auto a = view.superview(); a; a = a->superview()) {
    ViewLayoutState* s = a->layoutState_.get();
    if (!s) continue;
    for (const auto& c : std::vector<LayoutConstraint::Ptr>(s->constraints)) {
      if (refersInto(*c, view)) c->setActive(false);
    }
  }
  LayoutEngine* engine = engineOf(view, false);
  if (!engine) return;
  engine->invalidate();
  // The subtree becomes a tree of its own, with its own engine.
  state(view).engine = std::make_shared<LayoutEngine>(view);
  root(view).setNeedsLayout();
}

// View members.

void View::setTranslatesAutoresizingMaskIntoConstraints(bool t) {
  if (t == translatesAutoresizingMask_) return;
  translatesAutoresizingMask_ = t;
  if (LayoutEngine* engine = ViewLayout::engineOf(*this, false)) engine->invalidate();
  setNeedsLayout();
}

void View::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  // A stack view collapses hidden arranged views: let it rebuild.
  if (auto sup = superview()) sup->setNeedsUpdateConstraints();
}

std::shared_ptr<LayoutGuide> View::layoutMarginsGuide() const {
  ViewLayoutState& s = layoutState();
  if (!s.marginsGuide) {
    s.marginsGuide = LayoutGuide::create("LayoutMarginsGuide");
    ViewLayout::setGuideOwner(*s.marginsGuide, const_cast<View&>(*this), LayoutGuide::Kind::LayoutMargins);
  }
  return s.marginsGuide;
}

std::shared_ptr<LayoutGuide> View::safeAreaLayoutGuide() const {
  ViewLayoutState& s = layoutState();
  if (!s.safeAreaGuide) {
    s.safeAreaGuide = LayoutGuide::create("SafeAreaLayoutGuide");
    ViewLayout::setGuideOwner(*s.safeAreaGuide, const_cast<View&>(*this), LayoutGuide::Kind::SafeArea);
  }
  return s.safeAreaGuide;
}

std::shared_ptr<LayoutGuide> View::readableContentGuide() const {
  ViewLayoutState& s = layoutState();
  if (!s.readableGuide) {
    s.readableGuide = LayoutGuide::create("ReadableContentGuide");
    ViewLayout::setGuideOwner(*s.readableGuide, const_cast<View&>(*this), LayoutGuide::Kind::ReadableContent);
  }
  return s.readableGuide;
}

void View::addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
  if (!guide) return;
  if (auto owner = guide->owningView()) {
    if (owner.get() == this) return;
    owner->removeLayoutGuide(guide);
  }
  ViewLayout::setGuideOwner(*guide, *this, LayoutGuide::Kind::Custom);
  layoutState().guides.push_back(guide);
}

void View::removeLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
  auto& guides = layoutState().guides;
  auto it = std::find(guides.begin(), guides.end(), guide);
  if (it == guides.end()) return;
  // Constraints on the guide go with it.
  for (auto a = shared_from_this(); a; a = a->superview()) {
    if (!a->layoutState_) continue;
    for (const auto& c : std::vector<LayoutConstraint::Ptr>(a->layoutState_->constraints)) {
      if (c->firstItem().guide() == guide || c->secondItem().guide() == guide) c->setActive(false);
    }
  }
  guides.erase(it);
  guide->owner_.reset();
}

std::vector<std::shared_ptr<LayoutGuide>> View::layoutGuides() const { return layoutState().guides; }

std::vector<std::shared_ptr<LayoutConstraint>> View::constraints() const {
  if (!layoutState_) return {};
  return layoutState_->constraints;
}

LayoutPriority View::contentHuggingPriority(LayoutConstraintAxis axis) const {
  return layoutState().hugging[axisIndex(axis)];
}

void View::setContentHuggingPriority(LayoutPriority priority, LayoutConstraintAxis axis) {
  layoutState().hugging[axisIndex(axis)] = std::clamp(priority, 1.0f, 1000.0f);
  setNeedsLayout();
}

LayoutPriority View::contentCompressionResistancePriority(LayoutConstraintAxis axis) const {
  return layoutState().compression[axisIndex(axis)];
}

void View::setContentCompressionResistancePriority(LayoutPriority priority, LayoutConstraintAxis axis) {
  layoutState().compression[axisIndex(axis)] = std::clamp(priority, 1.0f, 1000.0f);
  setNeedsLayout();
}

void View::invalidateIntrinsicContentSize() {
  setNeedsLayout();
  if (auto sup = superview()) sup->setNeedsLayout();
}

uint32_t View::autoresizingMask() const { return layoutState_ ? layoutState_->autoresizingMask : 0; }

void View::setAutoresizingMask(uint32_t mask) {
  layoutState().autoresizingMask = mask;
  setNeedsLayout();
}

bool View::autoresizesSubviews() const { return !layoutState_ || layoutState_->autoresizesSubviews; }

void View::setAutoresizesSubviews(bool autoresizes) { layoutState().autoresizesSubviews = autoresizes; }

SemanticContentAttribute View::semanticContentAttribute() const {
  return layoutState_ ? layoutState_->semanticContentAttribute : SemanticContentAttribute::Unspecified;
}

void View::setSemanticContentAttribute(SemanticContentAttribute attribute) {
  if (attribute == semanticContentAttribute()) return;
  layoutState().semanticContentAttribute = attribute;
  // Leading and trailing are resolved when constraints enter the solver.
  if (LayoutEngine* engine = ViewLayout::engineOf(*this, false)) engine->invalidate();
  setNeedsLayout();
}

UserInterfaceLayoutDirection View::effectiveUserInterfaceLayoutDirection() const {
  // The nearest forced direction up the tree, else the application's.
  for (const View* v = this; v; v = v->superview_.lock().get()) {
    switch (v->semanticContentAttribute()) {
      case SemanticContentAttribute::ForceLeftToRight:
        return UserInterfaceLayoutDirection::LeftToRight;
      case SemanticContentAttribute::ForceRightToLeft:
        return UserInterfaceLayoutDirection::RightToLeft;
      case SemanticContentAttribute::Playback:
      case SemanticContentAttribute::Spatial:
        // Media controls and directional pads keep their order.
        if (v == this) return UserInterfaceLayoutDirection::LeftToRight;
        break;
      default:
        break;
    }
  }
  return applicationLayoutDirection();
}

}  // namespace platform::ui
