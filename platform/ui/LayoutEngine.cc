#include "platform/ui/LayoutEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Diagnostics.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewLayout.h"

namespace platform::ui {
namespace {

using solver::Expression;
using solver::Status;

int solverPriority(LayoutPriority priority) {
  if (!std::isfinite(priority)) return solver::kRequiredPriority;
  return std::clamp(static_cast<int>(std::lround(priority)), solver::kLowestPriority, solver::kRequiredPriority);
}

solver::Constraint relate(const Expression& lhs, LayoutRelation relation, const Expression& rhs, int priority) {
  switch (relation) {
    case LayoutRelation::LessThanOrEqual:
      return (lhs <= rhs).withPriority(priority);
    case LayoutRelation::GreaterThanOrEqual:
      return (lhs >= rhs).withPriority(priority);
    case LayoutRelation::Equal:
      break;
  }
  return (lhs == rhs).withPriority(priority);
}

constexpr int kRootSizePriority = 999;

double roundToPixel(double value, double scale) { return std::round(value * scale) / scale; }

bool sameRect(const Rect& a, const Rect& b) {
  constexpr double kEpsilon = 1e-9;
  return std::abs(a.origin.x - b.origin.x) < kEpsilon && std::abs(a.origin.y - b.origin.y) < kEpsilon &&
         std::abs(a.size.width - b.size.width) < kEpsilon && std::abs(a.size.height - b.size.height) < kEpsilon;
}

UserInterfaceLayoutDirection directionOf(const LayoutItem& item) {
  auto host = item.hostView();
  return host ? host->effectiveUserInterfaceLayoutDirection() : applicationLayoutDirection();
}

}  // namespace

LayoutEngine::LayoutEngine(View& root) : root_(root.weak_from_this()), rootRaw_(&root) {}

LayoutEngine::LayoutEngine(View& root, Size target, LayoutPriority horizontal, LayoutPriority vertical)
    : root_(root.weak_from_this()), rootRaw_(&root), fitting_(true), target_(target) {
  fitPriority_[0] = horizontal;
  fitPriority_[1] = vertical;
}

void LayoutEngine::add(std::vector<solver::Constraint>& into, const solver::Constraint& constraint) {
  Status status = solver_.addConstraint(constraint);
  if (status == Status::ok) {
    into.push_back(constraint);
  } else {
    warn(std::string("Layout: an internal constraint was refused (") + solver::toString(status) + ")");
  }
  changed_ = true;
}

void LayoutEngine::remove(std::vector<solver::Constraint>& constraints) {
  for (const auto& c : constraints) (void)solver_.removeConstraint(c);
  if (!constraints.empty()) changed_ = true;
  constraints.clear();
}

const LayoutVariables& LayoutEngine::variablesOf(const LayoutItem& item) const {
  if (auto guide = item.guide()) return guide->variables();
  return ViewLayout::state(*item.view()).variables;
}

Expression LayoutEngine::expression(const LayoutItem& item, LayoutAttribute attribute, bool mirrored) const {
  const LayoutVariables& v = variablesOf(item);
  // Mirrored (right-to-left) x coordinates grow leftwards, so that a positive
  // constant moves toward the trailing edge in both directions.
  switch (attribute) {
    case LayoutAttribute::Leading:
      return mirrored ? -(Expression(v.left) + v.width) : Expression(v.left);
    case LayoutAttribute::Trailing:
      return mirrored ? -Expression(v.left) : Expression(v.left) + v.width;
    case LayoutAttribute::Left:
      return v.left;
    case LayoutAttribute::Right:
      return Expression(v.left) + v.width;
    case LayoutAttribute::CenterX:
      return mirrored ? -(Expression(v.left) + Expression(v.width) * 0.5)
                      : Expression(v.left) + Expression(v.width) * 0.5;
    case LayoutAttribute::Top:
      return v.top;
    case LayoutAttribute::Bottom:
      return Expression(v.top) + v.height;
    case LayoutAttribute::CenterY:
      return Expression(v.top) + Expression(v.height) * 0.5;
    case LayoutAttribute::Width:
      return v.width;
    case LayoutAttribute::Height:
      return v.height;
    case LayoutAttribute::FirstBaseline:
    case LayoutAttribute::LastBaseline: {
      // A view's baseline variable (made by ensureBaseline); a guide has no
      // text, so its bottom.
      const int index = attribute == LayoutAttribute::FirstBaseline ? 0 : 1;
      if (auto view = item.view(); view && !item.guide()) {
        if (auto it = viewIndex_.find(view.get()); it != viewIndex_.end() && views_[it->second].baselines[index]) {
          return *views_[it->second].baselines[index];
        }
      }
      return Expression(v.top) + v.height;
    }
    case LayoutAttribute::NotAnAttribute:
      break;
  }
  return Expression(0.0);
}

void LayoutEngine::ensureBaseline(const LayoutItem& item, LayoutAttribute attribute) {
  if (attribute != LayoutAttribute::FirstBaseline && attribute != LayoutAttribute::LastBaseline) return;
  auto view = item.view();
  if (!view || item.guide()) return;
  auto it = viewIndex_.find(view.get());
  if (it == viewIndex_.end()) return;
  ViewEntry& entry = views_[it->second];
  const int index = attribute == LayoutAttribute::FirstBaseline ? 0 : 1;
  if (entry.baselines[index]) return;
  entry.baselines[index] = solver::Variable(index == 0 ? "firstBaseline" : "lastBaseline");
  refreshBaselines(entry);
}

void LayoutEngine::refreshBaselines(ViewEntry& entry) {
  const LayoutVariables& v = ViewLayout::state(*entry.raw).variables;
  for (int i = 0; i < 2; ++i) {
    if (!entry.baselines[i]) continue;
    BaselinePosition position = i == 0 ? entry.raw->firstBaselinePosition() : entry.raw->lastBaselinePosition();
    if (!std::isfinite(position.heightFactor) || !std::isfinite(position.offset)) position = {};
    if (!entry.baselineBindings[i].empty() && position == entry.baselinePositions[i]) continue;
    remove(entry.baselineBindings[i]);
    entry.baselinePositions[i] = position;
    add(entry.baselineBindings[i], Expression(*entry.baselines[i]) ==
                                       Expression(v.top) + Expression(v.height) * position.heightFactor +
                                           position.offset);
  }
}

LayoutEngine::ViewEntry* LayoutEngine::ensureView(View& view) {
  if (auto it = viewIndex_.find(&view); it != viewIndex_.end()) return &views_[it->second];
  const bool isRoot = &view == rootRaw_;
  if (!isRoot) {
    auto sup = view.superview();
    if (!sup || !ensureView(*sup)) return nullptr;
  }
  ViewEntry entry;
  entry.view = view.weak_from_this();
  entry.raw = &view;
  entry.translating = isRoot ? !fitting_ : view.translatesAutoresizingMaskIntoConstraints();
  views_.push_back(std::move(entry));
  viewIndex_[&view] = views_.size() - 1;
  ViewEntry& added = views_.back();
  if (isRoot && fitting_) {
    const LayoutVariables& v = ViewLayout::state(view).variables;
    std::vector<solver::Constraint> fixed;
    add(fixed, Expression(v.left) == 0);
    add(fixed, Expression(v.top) == 0);
    add(fixed, (Expression(v.width) >= 0));
    add(fixed, (Expression(v.height) >= 0));
    add(fixed, (Expression(v.width) == target_.width).withPriority(solverPriority(fitPriority_[0])));
    add(fixed, (Expression(v.height) == target_.height).withPriority(solverPriority(fitPriority_[1])));
    added.pins = std::move(fixed);
  }
  ViewEntry& current = views_[viewIndex_[&view]];
  if (current.translating) {
    pin(current);
  } else {
    refreshIntrinsic(current);
  }
  return &views_[viewIndex_[&view]];
}

bool LayoutEngine::ensureItem(const LayoutItem& item) {
  auto host = item.hostView();
  if (!host || !ensureView(*host)) return false;
  auto guide = item.guide();
  if (!guide || guideIndex_.count(guide.get())) return true;
  guides_.push_back(GuideEntry{guide, {}, {}});
  guideIndex_[guide.get()] = guides_.size() - 1;
  if (guide->kind() == LayoutGuide::Kind::ReadableContent) {
    // Centred in the margins, no wider than a comfortable line of text.
    auto margins = host->layoutMarginsGuide();
    ensureItem(LayoutItem(margins));
    const LayoutVariables& g = guide->variables();
    const LayoutVariables& m = margins->variables();
    std::vector<solver::Constraint> cs;
    add(cs, Expression(g.top) == m.top);
    add(cs, Expression(g.height) == m.height);
    add(cs, Expression(g.left) + Expression(g.width) * 0.5 == Expression(m.left) + Expression(m.width) * 0.5);
    add(cs, Expression(g.width) <= m.width);
    add(cs, Expression(g.width) <= 672);
    add(cs, (Expression(g.width) == m.width).withPriority(999));
    guides_[guideIndex_[guide.get()]].constraints = std::move(cs);
  } else if (guide->kind() != LayoutGuide::Kind::Custom) {
    refreshGuide(guides_[guideIndex_[guide.get()]]);
  }
  return true;
}

void LayoutEngine::pin(ViewEntry& entry) {
  View& view = *entry.raw;
  const LayoutVariables& v = ViewLayout::state(view).variables;
  remove(entry.pins);
  entry.pinnedFrame = view.frame();
  if (entry.raw == rootRaw_) {
    // The root's size changes often (rotation, window resizes): it is an edit
    // pair, which the solver re-solves far faster than a replaced constraint.
    // Just below required, so a required constraint that disagrees with the
    // root's size wins over it rather than being refused.
    entry.pinnedSuperSize = {};
    add(entry.pins, Expression(v.left) == 0);
    add(entry.pins, Expression(v.top) == 0);
    if (building_) {
      // Held by required constraints while the rest goes in (a sparse
      // tableau builds fast); swapped for the edit pair at the end.
      add(entry.buildPins, Expression(v.width) == view.frame().size.width);
      add(entry.buildPins, Expression(v.height) == view.frame().size.height);
    } else {
      suggestRootSize(entry);
    }
    return;
  }
  auto sup = view.superview();
  const LayoutVariables& s = ViewLayout::state(*sup).variables;
  const Size superSize = sup->frame().size;
  entry.pinnedSuperSize = superSize;
  const Rect f = view.frame();
  const uint32_t mask = ViewLayout::state(view).autoresizingMask;
  // The mask as linear constraints: each flexible part takes its share of the
  // superview's change of size (see ViewLayout::autoresized).
  auto axis = [&](double origin, double size, double superSize0, uint32_t flexBefore, uint32_t flexSize,
                  uint32_t flexAfter, const solver::Variable& pos, const solver::Variable& len,
                  const solver::Variable& superPos, const solver::Variable& superLen) {
    const double parts[3] = {origin, size, superSize0 - origin - size};
    const bool flexible[3] = {(mask & flexBefore) != 0, (mask & flexSize) != 0, (mask & flexAfter) != 0};
    double total = 0;
    int count = 0;
    for (int i = 0; i < 3; ++i) {
      if (flexible[i]) {
        total += std::max(0.0, parts[i]);
        ++count;
      }
    }
    double share[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
      if (!flexible[i]) continue;
      share[i] = total > 0 ? std::max(0.0, parts[i]) / total : 1.0 / count;
    }
    const Expression delta = Expression(superLen) - superSize0;
    add(entry.pins, Expression(pos) == Expression(superPos) + origin + delta * share[0]);
    add(entry.pins, Expression(len) == size + delta * share[1]);
  };
  axis(f.origin.x, f.size.width, superSize.width, AutoresizingMask::FlexibleLeftMargin, AutoresizingMask::FlexibleWidth,
       AutoresizingMask::FlexibleRightMargin, v.left, v.width, s.left, s.width);
  axis(f.origin.y, f.size.height, superSize.height, AutoresizingMask::FlexibleTopMargin,
       AutoresizingMask::FlexibleHeight, AutoresizingMask::FlexibleBottomMargin, v.top, v.height, s.top, s.height);
}

void LayoutEngine::suggestRootSize(ViewEntry& entry) {
  const LayoutVariables& v = ViewLayout::state(*entry.raw).variables;
  entry.pinnedFrame = entry.raw->frame();
  if (!entry.rootEdits) {
    entry.rootEdits = solver_.addEditVariable(v.width, kRootSizePriority) == Status::ok &&
                      solver_.addEditVariable(v.height, kRootSizePriority) == Status::ok;
  }
  if (!entry.rootEdits) return;
  (void)solver_.suggestValue(v.width, entry.pinnedFrame.size.width);
  (void)solver_.suggestValue(v.height, entry.pinnedFrame.size.height);
  changed_ = true;
}

bool LayoutEngine::refreshPin(ViewEntry& entry) {
  View& view = *entry.raw;
  if (entry.raw == rootRaw_) {
    if (sameRect(view.frame(), entry.pinnedFrame)) return false;
    suggestRootSize(entry);
    return true;
  }
  auto sup = view.superview();
  const Size superSize = sup->frame().size;
  Rect predicted = ViewLayout::autoresized(entry.pinnedFrame, entry.pinnedSuperSize, superSize,
                                           ViewLayout::state(view).autoresizingMask);
  if (sameRect(predicted, view.frame())) return false;
  pin(entry);
  return true;
}

bool LayoutEngine::refreshIntrinsic(ViewEntry& entry) {
  View& view = *entry.raw;
  const ViewLayoutState& state = ViewLayout::state(view);
  const Size size = view.intrinsicContentSize();
  const LayoutPriority priorities[4] = {state.hugging[0], state.hugging[1], state.compression[0],
                                        state.compression[1]};
  if (size == entry.intrinsicSize && std::equal(priorities, priorities + 4, entry.priorities) &&
      (!entry.intrinsic.empty() || (size.width < 0 && size.height < 0))) {
    return false;
  }
  remove(entry.intrinsic);
  entry.intrinsicSize = size;
  std::copy(priorities, priorities + 4, entry.priorities);
  const LayoutVariables& v = state.variables;
  const double values[2] = {size.width, size.height};
  const solver::Variable* vars[2] = {&v.width, &v.height};
  for (int axis = 0; axis < 2; ++axis) {
    if (values[axis] < 0 || !std::isfinite(values[axis])) continue;
    // Hugging keeps the view from growing past its content, compression
    // resistance from shrinking below it.
    add(entry.intrinsic, (Expression(*vars[axis]) <= values[axis]).withPriority(solverPriority(state.hugging[axis])));
    add(entry.intrinsic,
        (Expression(*vars[axis]) >= values[axis]).withPriority(solverPriority(state.compression[axis])));
  }
  return true;
}

bool LayoutEngine::refreshGuide(GuideEntry& entry) {
  auto guide = entry.guide.lock();
  // Custom guides are placed by their users' constraints, the readable guide
  // by fixed ones (made when it entered the engine).
  if (!guide || guide->kind() == LayoutGuide::Kind::Custom || guide->kind() == LayoutGuide::Kind::ReadableContent) {
    return false;
  }
  auto owner = guide->owningView();
  if (!owner) return false;
  EdgeInsets insets = ViewLayout::guideInsets(*guide);
  if (!entry.constraints.empty() && insets == entry.insets) return false;
  remove(entry.constraints);
  entry.insets = insets;
  const LayoutVariables& g = guide->variables();
  const LayoutVariables& o = ViewLayout::state(*owner).variables;
  add(entry.constraints, Expression(g.left) == Expression(o.left) + insets.left);
  add(entry.constraints, Expression(g.top) == Expression(o.top) + insets.top);
  add(entry.constraints, Expression(g.width) == Expression(o.width) - (insets.left + insets.right));
  add(entry.constraints, Expression(g.height) == Expression(o.height) - (insets.top + insets.bottom));
  return true;
}

void LayoutEngine::install(const LayoutConstraint::Ptr& constraint) {
  const LayoutConstraint& c = *constraint;
  if (!ensureItem(c.firstItem())) return;
  const bool hasSecond = !c.secondItem().isNull() && c.secondAttribute() != LayoutAttribute::NotAnAttribute;
  if (hasSecond && !ensureItem(c.secondItem())) return;
  ensureBaseline(c.firstItem(), c.firstAttribute());
  if (hasSecond) ensureBaseline(c.secondItem(), c.secondAttribute());
  auto directional = [](LayoutAttribute a) { return a == LayoutAttribute::Leading || a == LayoutAttribute::Trailing; };
  const bool mirrored = (directional(c.firstAttribute()) || (hasSecond && directional(c.secondAttribute()))) &&
                        directionOf(c.firstItem()) == UserInterfaceLayoutDirection::RightToLeft;
  Expression lhs = expression(c.firstItem(), c.firstAttribute(), mirrored);
  Expression rhs = hasSecond
                       ? expression(c.secondItem(), c.secondAttribute(), mirrored) * c.multiplier() + c.constant()
                       : Expression(c.constant());
  solver::Constraint sc = relate(lhs, c.relation(), rhs, solverPriority(c.priority()));
  Installed& slot = constraints_[constraint.get()];
  slot.constraint = constraint;
  Status status = solver_.addConstraint(sc);
  changed_ = true;
  if (status == Status::ok) {
    slot.solverConstraint = sc;
    constraint->unsatisfied_ = false;
  } else {
    slot.solverConstraint.reset();
    constraint->markUnsatisfied();
  }
}

void LayoutEngine::addConstraint(const LayoutConstraint::Ptr& constraint) {
  if (dirty_) return;
  install(constraint);
}

void LayoutEngine::removeConstraint(const LayoutConstraint& constraint) {
  if (dirty_) return;
  auto it = constraints_.find(&constraint);
  if (it == constraints_.end()) return;
  if (it->second.solverConstraint) (void)solver_.removeConstraint(*it->second.solverConstraint);
  constraints_.erase(it);
  changed_ = true;
}

void LayoutEngine::updateConstraint(const LayoutConstraint::Ptr& constraint) {
  if (dirty_) return;
  removeConstraint(*constraint);
  install(constraint);
}

void LayoutEngine::rebuild() {
  solver_.reset();
  views_.clear();
  viewIndex_.clear();
  guides_.clear();
  guideIndex_.clear();
  constraints_.clear();
  dirty_ = false;
  changed_ = true;
  directionGeneration_ = ViewLayout::directionGeneration();
  auto root = root_.lock();
  if (!root) return;
  building_ = true;
  ensureView(*root);
  // Depth first, parents before children.
  std::vector<View*> stack{root.get()};
  while (!stack.empty()) {
    View* view = stack.back();
    stack.pop_back();
    for (const auto& c : ViewLayout::state(*view).constraints) install(c);
    const auto& subs = view->subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) stack.push_back(it->get());
  }
  building_ = false;
  if (!fitting_) {
    ViewEntry& entry = views_[viewIndex_[root.get()]];
    suggestRootSize(entry);
    remove(entry.buildPins);
  }
}

void LayoutEngine::rewriteVariables() {
  if (!dirty_) solver_.updateVariables();
}

bool LayoutEngine::update() {
  if (directionGeneration_ != ViewLayout::directionGeneration()) dirty_ = true;
  if (dirty_) rebuild();
  for (size_t i = 0; i < views_.size(); ++i) {
    ViewEntry& entry = views_[i];
    if (entry.view.expired()) {
      dirty_ = true;
      continue;
    }
    if (entry.raw == rootRaw_ && fitting_) {
      refreshIntrinsic(entry);
    } else if (entry.translating) {
      refreshPin(entry);
    } else {
      refreshIntrinsic(entry);
    }
    refreshBaselines(entry);
  }
  for (auto& guide : guides_) refreshGuide(guide);
  if (dirty_) {
    rebuild();
    for (auto& guide : guides_) refreshGuide(guide);
  }
  const bool changed = changed_;
  if (changed) solver_.updateVariables();
  changed_ = false;
  return changed;
}

Rect LayoutEngine::rectOf(const LayoutVariables& v) {
  const double scale = std::max(1.0, Screen::main().scale());
  auto finite = [](double value) { return std::isfinite(value) ? value : 0.0; };
  const double left = roundToPixel(finite(v.left.value()), scale);
  const double top = roundToPixel(finite(v.top.value()), scale);
  const double right = roundToPixel(finite(v.left.value() + v.width.value()), scale);
  const double bottom = roundToPixel(finite(v.top.value() + v.height.value()), scale);
  return Rect::make(left, top, right - left, bottom - top);
}

void LayoutEngine::applyFrames() {
  for (size_t i = 0; i < views_.size(); ++i) {
    ViewEntry& entry = views_[i];
    if (entry.translating || entry.raw == rootRaw_ || entry.view.expired()) continue;
    View& view = *entry.raw;
    auto sup = view.superview();
    if (!sup) continue;
    Rect mine = rectOf(ViewLayout::state(view).variables);
    Rect theirs = rectOf(ViewLayout::state(*sup).variables);
    Rect frame{{mine.origin.x - theirs.origin.x, mine.origin.y - theirs.origin.y}, mine.size};
    if (!sameRect(frame, view.frame())) view.setFrame(frame);
  }
}

Size LayoutEngine::fittingSize() const {
  auto root = root_.lock();
  if (!root) return {};
  return rectOf(ViewLayout::state(*root).variables).size;
}

}  // namespace platform::ui
