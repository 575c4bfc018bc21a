#include "platform/ui/LayoutConstraint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/LayoutEngine.h"
#include "platform/ui/ViewLayout.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

const char* attributeName(LayoutAttribute a) {
  switch (a) {
    case LayoutAttribute::Left: return "left";
    case LayoutAttribute::Right: return "right";
    case LayoutAttribute::Top: return "top";
    case LayoutAttribute::Bottom: return "bottom";
    case LayoutAttribute::Leading: return "leading";
    case LayoutAttribute::Trailing: return "trailing";
    case LayoutAttribute::Width: return "width";
    case LayoutAttribute::Height: return "height";
    case LayoutAttribute::CenterX: return "centerX";
    case LayoutAttribute::CenterY: return "centerY";
    case LayoutAttribute::LastBaseline: return "lastBaseline";
    case LayoutAttribute::FirstBaseline: return "firstBaseline";
    case LayoutAttribute::NotAnAttribute: break;
  }
  return "notAnAttribute";
}

const char* relationName(LayoutRelation r) {
  switch (r) {
    case LayoutRelation::LessThanOrEqual: return "<=";
    case LayoutRelation::GreaterThanOrEqual: return ">=";
    case LayoutRelation::Equal: break;
  }
  return "==";
}

std::string formatNumber(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", value);
  return buf;
}

// Non-finite numbers would poison the whole solution.
double finiteOrZero(double value, const char* what) {
  if (std::isfinite(value)) return value;
  warn(std::string("Layout constraint ") + what + " is not a finite number; using 0");
  return 0;
}

// The nearest view both items live in.
std::shared_ptr<View> commonAncestor(const std::shared_ptr<View>& a, const std::shared_ptr<View>& b) {
  if (!b) return a;
  for (auto v = a; v; v = v->superview()) {
    if (b->isDescendantOf(*v)) return v;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<View> LayoutItem::hostView() const {
  if (auto v = view_.lock()) return v;
  if (auto g = guide_.lock()) return g->owningView();
  return nullptr;
}

std::string LayoutItem::description() const {
  if (auto g = guide_.lock()) return "LayoutGuide:" + (g->identifier().empty() ? std::string("?") : g->identifier());
  if (auto v = view_.lock()) {
    std::string s = v->typeName();
    if (!v->accessibilityIdentifier().empty()) s += ":" + v->accessibilityIdentifier();
    return s;
  }
  return "nil";
}

bool LayoutItem::operator==(const LayoutItem& other) const {
  return view_.lock() == other.view_.lock() && guide_.lock() == other.guide_.lock();
}

std::shared_ptr<LayoutConstraint> LayoutAnchorBase::make(LayoutRelation relation, const LayoutAnchorBase* other,
                                                         double multiplier, double constant) const {
  if (!other) return LayoutConstraint::create(item_, attribute_, relation, {}, LayoutAttribute::NotAnAttribute, 0, constant);
  return LayoutConstraint::create(item_, attribute_, relation, other->item_, other->attribute_, multiplier, constant);
}

LayoutConstraint::Ptr LayoutConstraint::create(LayoutItem first, LayoutAttribute firstAttribute,
                                               LayoutRelation relation, LayoutItem second,
                                               LayoutAttribute secondAttribute, double multiplier, double constant) {
  Ptr c(new LayoutConstraint());
  c->first_ = std::move(first);
  c->firstAttribute_ = firstAttribute;
  c->relation_ = relation;
  c->second_ = std::move(second);
  c->secondAttribute_ = secondAttribute;
  c->multiplier_ = finiteOrZero(multiplier, "multiplier");
  c->constant_ = finiteOrZero(constant, "constant");
  return c;
}

void LayoutConstraint::setConstant(double constant) {
  constant = finiteOrZero(constant, "constant");
  if (constant == constant_) return;
  constant_ = constant;
  if (!active_) return;
  auto view = installedOn_.lock();
  if (!view) return;
  if (LayoutEngine* engine = ViewLayout::engineOf(*view, false)) engine->updateConstraint(shared_from_this());
  view->setNeedsLayout();
}

void LayoutConstraint::setPriority(LayoutPriority priority) {
  if (!std::isfinite(priority)) priority = LayoutPriorities::Required;
  priority = std::clamp(priority, 1.0f, LayoutPriorities::Required);
  if (priority == priority_) return;
  const bool wasRequired = priority_ == LayoutPriorities::Required;
  const bool isRequired = priority == LayoutPriorities::Required;
  if (active_ && wasRequired != isRequired) {
    warn("Refusing to change an active constraint between required and optional: " + description());
    return;
  }
  priority_ = priority;
  if (!active_) return;
  auto view = installedOn_.lock();
  if (!view) return;
  if (LayoutEngine* engine = ViewLayout::engineOf(*view, false)) engine->updateConstraint(shared_from_this());
  view->setNeedsLayout();
}

void LayoutConstraint::setActive(bool active) {
  if (active == active_) return;
  if (active) {
    active_ = install();
  } else {
    uninstall();
    active_ = false;
  }
}

void LayoutConstraint::activate(const std::vector<Ptr>& constraints) {
  for (const auto& c : constraints) {
    if (c) c->setActive(true);
  }
}

void LayoutConstraint::deactivate(const std::vector<Ptr>& constraints) {
  for (const auto& c : constraints) {
    if (c) c->setActive(false);
  }
}

bool LayoutConstraint::install() {
  auto first = first_.hostView();
  auto second = second_.hostView();
  const bool needsSecond = secondAttribute_ != LayoutAttribute::NotAnAttribute;
  if (!first || (needsSecond && !second)) {
    warn("Refusing to activate a constraint whose item is gone: " + description());
    return false;
  }
  auto common = commonAncestor(first, needsSecond ? second : nullptr);
  if (!common) {
    auto w1 = first->window();
    auto w2 = second->window();
    if (w1 && w2 && w1 != w2) {
      warn("Refusing a constraint between views of different windows: " + description());
    } else {
      warn("Refusing a constraint between views without a common ancestor: " + description());
    }
    return false;
  }
  installedOn_ = common;
  ViewLayout::state(*common).constraints.push_back(shared_from_this());
  active_ = true;
  ViewLayout::engineOf(*common, true)->addConstraint(shared_from_this());
  common->setNeedsLayout();
  return true;
}

void LayoutConstraint::uninstall() {
  auto view = installedOn_.lock();
  installedOn_.reset();
  unsatisfied_ = false;
  if (!view) return;
  auto& list = ViewLayout::state(*view).constraints;
  list.erase(std::remove(list.begin(), list.end(), shared_from_this()), list.end());
  if (LayoutEngine* engine = ViewLayout::engineOf(*view, false)) engine->removeConstraint(*this);
  view->setNeedsLayout();
}

void LayoutConstraint::markUnsatisfied() {
  unsatisfied_ = true;
  if (reported_) return;
  reported_ = true;
  warn("Unable to simultaneously satisfy constraints; leaving this one unapplied: " + description());
}

std::string LayoutConstraint::description() const {
  std::string s = "<LayoutConstraint";
  if (!identifier_.empty()) s += " '" + identifier_ + "'";
  s += " " + first_.description() + "." + attributeName(firstAttribute_) + " " + relationName(relation_) + " ";
  if (secondAttribute_ != LayoutAttribute::NotAnAttribute) {
    if (multiplier_ != 1) s += formatNumber(multiplier_) + "*";
    s += second_.description() + "." + attributeName(secondAttribute_);
    if (constant_ != 0) s += (constant_ > 0 ? " + " : " - ") + formatNumber(std::abs(constant_));
  } else {
    s += formatNumber(constant_);
  }
  if (priority_ != LayoutPriorities::Required) s += " @" + formatNumber(priority_);
  return s + ">";
}

}  // namespace platform::ui
