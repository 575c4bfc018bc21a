#include "platform/ui/StackView.h"

#include <algorithm>

namespace platform::ui {
namespace {

// Attributes along and across an axis.
struct AxisAttributes {
  LayoutAttribute start, end, center, size;
};

AxisAttributes along(LayoutConstraintAxis axis) {
  if (axis == LayoutConstraintAxis::Horizontal) {
    return {LayoutAttribute::Leading, LayoutAttribute::Trailing, LayoutAttribute::CenterX, LayoutAttribute::Width};
  }
  return {LayoutAttribute::Top, LayoutAttribute::Bottom, LayoutAttribute::CenterY, LayoutAttribute::Height};
}

AxisAttributes across(LayoutConstraintAxis axis) {
  return along(axis == LayoutConstraintAxis::Horizontal ? LayoutConstraintAxis::Vertical
                                                        : LayoutConstraintAxis::Horizontal);
}

double lengthOn(Size size, LayoutConstraintAxis axis) {
  return axis == LayoutConstraintAxis::Horizontal ? size.width : size.height;
}

LayoutConstraint::Ptr relate(const LayoutItem& a, LayoutAttribute aa, LayoutRelation relation, const LayoutItem& b,
                             LayoutAttribute ba, double constant = 0, double multiplier = 1) {
  return LayoutConstraint::create(a, aa, relation, b, ba, multiplier, constant);
}

constexpr auto kEq = LayoutRelation::Equal;
constexpr auto kGe = LayoutRelation::GreaterThanOrEqual;
constexpr auto kLe = LayoutRelation::LessThanOrEqual;
// Just below required: gives way to the arranged views' own required constraints.
constexpr LayoutPriority kAlmostRequired = 999;

}  // namespace

StackView::Ptr StackView::create(const std::vector<View::Ptr>& arrangedSubviews) {
  auto stack = std::make_shared<StackView>();
  for (const auto& view : arrangedSubviews) stack->addArrangedSubview(view);
  return stack;
}

StackView::StackView() = default;

void StackView::addArrangedSubview(const View::Ptr& view) { insertArrangedSubview(view, arranged_.size()); }

void StackView::insertArrangedSubview(const View::Ptr& view, size_t index) {
  if (!view || view.get() == this) return;
  auto it = std::find(arranged_.begin(), arranged_.end(), view);
  if (it != arranged_.end()) arranged_.erase(it);
  index = std::min(index, arranged_.size());
  if (view->superview().get() != this) addSubview(view);
  if (view->superview().get() != this) return;  // refused
  arranged_.insert(arranged_.begin() + static_cast<std::ptrdiff_t>(index), view);
  view->setTranslatesAutoresizingMaskIntoConstraints(false);
  invalidateArrangement();
}

void StackView::removeArrangedSubview(const View::Ptr& view) {
  auto it = std::find(arranged_.begin(), arranged_.end(), view);
  if (it == arranged_.end()) return;
  arranged_.erase(it);
  invalidateArrangement();
}

void StackView::willRemoveSubview(View& subview) {
  View::willRemoveSubview(subview);
  auto it = std::find_if(arranged_.begin(), arranged_.end(), [&](const View::Ptr& v) { return v.get() == &subview; });
  if (it == arranged_.end()) return;
  arranged_.erase(it);
  invalidateArrangement();
}

void StackView::setAxis(LayoutConstraintAxis axis) {
  if (axis == axis_) return;
  axis_ = axis;
  invalidateArrangement();
}

void StackView::setDistribution(StackViewDistribution distribution) {
  if (distribution == distribution_) return;
  distribution_ = distribution;
  invalidateArrangement();
}

void StackView::setAlignment(StackViewAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  invalidateArrangement();
}

void StackView::setSpacing(double spacing) {
  if (spacing == spacing_) return;
  spacing_ = spacing;
  invalidateArrangement();
}

void StackView::setCustomSpacing(double spacing, const View::Ptr& after) {
  std::erase_if(customSpacing_, [&](const auto& entry) { return entry.first.expired() || entry.first.lock() == after; });
  if (spacing != spacingUseDefault) customSpacing_.emplace_back(after, spacing);
  invalidateArrangement();
}

double StackView::customSpacingAfter(const View::Ptr& view) const {
  for (const auto& [weak, spacing] : customSpacing_) {
    if (weak.lock() == view) return spacing;
  }
  return spacingUseDefault;
}

double StackView::spacingAfter(const View::Ptr& view) const {
  double custom = customSpacingAfter(view);
  return custom == spacingUseDefault ? spacing_ : custom;
}

void StackView::setLayoutMarginsRelativeArrangement(bool relative) {
  if (relative == marginsRelative_) return;
  marginsRelative_ = relative;
  invalidateArrangement();
}

void StackView::invalidateArrangement() {
  madeFrom_.clear();
  setNeedsUpdateConstraints();
}

void StackView::layoutSubviews() {
  View::layoutSubviews();
  // Hidden flags and intrinsic lengths are built into the constraints: remake
  // them when either changed.
  if (madeFrom_.size() != arranged_.size()) return invalidateArrangement();
  for (size_t i = 0; i < arranged_.size(); ++i) {
    if (madeFrom_[i] != std::make_pair(arranged_[i]->isHidden(), arranged_[i]->intrinsicContentSize())) {
      return invalidateArrangement();
    }
  }
}

void StackView::add(LayoutConstraint::Ptr constraint, LayoutPriority priority) {
  constraint->setPriority(priority);
  constraint->setIdentifier("StackView");
  constraints_.push_back(std::move(constraint));
}

void StackView::updateConstraints() {
  LayoutConstraint::deactivate(constraints_);
  constraints_.clear();
  for (const auto& spacer : spacers_) removeLayoutGuide(spacer);
  spacers_.clear();
  madeFrom_.clear();

  std::vector<View::Ptr> visible;
  for (const auto& view : arranged_) {
    madeFrom_.emplace_back(view->isHidden(), view->intrinsicContentSize());
    if (!view->isHidden()) visible.push_back(view);
  }
  const LayoutItem self(weak_from_this());
  const LayoutItem box = marginsRelative_ ? LayoutItem(layoutMarginsGuide()) : self;
  const AxisAttributes a = along(axis_);
  const View::Ptr baselineReference = visible.empty() ? nullptr : visible.front();
  for (const auto& view : arranged_) {
    arrangeAcrossAxis(view, baselineReference);
    if (view->isHidden()) {
      // Collapsed where the stack starts.
      add(relate(LayoutItem(view), a.size, kEq, {}, LayoutAttribute::NotAnAttribute), kAlmostRequired);
      add(relate(LayoutItem(view), a.start, kEq, box, a.start), kAlmostRequired);
    }
  }
  const bool fills = alignment_ == StackViewAlignment::Fill ||
                     (axis_ == LayoutConstraintAxis::Vertical && (alignment_ == StackViewAlignment::FirstBaseline ||
                                                                  alignment_ == StackViewAlignment::LastBaseline));
  if (!fills) {
    // Without fill the stack hugs its widest view across the axis.
    add(relate(self, across(axis_).size, kEq, {}, LayoutAttribute::NotAnAttribute),
        LayoutPriorities::FittingSizeLevel - 1);
  }
  arrangeAlongAxis(visible);
  LayoutConstraint::activate(constraints_);
  View::updateConstraints();
}

void StackView::arrangeAcrossAxis(const View::Ptr& view, const View::Ptr& baselineReference) {
  const LayoutItem box = marginsRelative_ ? LayoutItem(layoutMarginsGuide()) : LayoutItem(weak_from_this());
  const LayoutItem item(view);
  const AxisAttributes c = across(axis_);
  constexpr auto kRequired = LayoutPriorities::Required;
  StackViewAlignment alignment = alignment_;
  const bool baselines = alignment == StackViewAlignment::FirstBaseline || alignment == StackViewAlignment::LastBaseline;
  if (baselines && axis_ == LayoutConstraintAxis::Vertical) alignment = StackViewAlignment::Fill;
  switch (alignment) {
    case StackViewAlignment::FirstBaseline:
    case StackViewAlignment::LastBaseline: {
      // Inside the stack, baselines on the reference's; the stack's hugging
      // then makes it just tall enough.
      add(relate(item, c.start, kGe, box, c.start), kRequired);
      add(relate(item, c.end, kLe, box, c.end), kRequired);
      if (view->isHidden() || !baselineReference) break;
      const LayoutAttribute line = alignment == StackViewAlignment::FirstBaseline ? LayoutAttribute::FirstBaseline
                                                                                  : LayoutAttribute::LastBaseline;
      if (view == baselineReference) {
        // A taller stack keeps the line as high as the views allow.
        add(relate(item, line, kEq, box, c.start), LayoutPriorities::FittingSizeLevel - 2);
      } else {
        add(relate(item, line, kEq, LayoutItem(baselineReference), line), kRequired);
      }
      break;
    }
    case StackViewAlignment::Fill:
      add(relate(item, c.start, kEq, box, c.start), kRequired);
      add(relate(item, c.end, kEq, box, c.end), kRequired);
      break;
    case StackViewAlignment::Leading:
      add(relate(item, c.start, kEq, box, c.start), kRequired);
      add(relate(item, c.end, kLe, box, c.end), kRequired);
      break;
    case StackViewAlignment::Trailing:
      add(relate(item, c.end, kEq, box, c.end), kRequired);
      add(relate(item, c.start, kGe, box, c.start), kRequired);
      break;
    case StackViewAlignment::Center:
      add(relate(item, c.center, kEq, box, c.center), kRequired);
      add(relate(item, c.start, kGe, box, c.start), kRequired);
      break;
  }
}

void StackView::arrangeAlongAxis(const std::vector<View::Ptr>& visible) {
  if (visible.empty()) return;
  const LayoutItem box = marginsRelative_ ? LayoutItem(layoutMarginsGuide()) : LayoutItem(weak_from_this());
  const AxisAttributes a = along(axis_);
  constexpr auto kRequired = LayoutPriorities::Required;
  const size_t n = visible.size();
  add(relate(LayoutItem(visible.front()), a.start, kEq, box, a.start), kRequired);
  add(relate(LayoutItem(visible.back()), a.end, kEq, box, a.end), kRequired);

  double totalSpacing = 0;
  std::vector<LayoutGuide::Ptr> gaps;
  for (size_t i = 1; i < n; ++i) {
    const LayoutItem prev(visible[i - 1]), next(visible[i]);
    const double gap = spacingAfter(visible[i - 1]);
    totalSpacing += gap;
    switch (distribution_) {
      case StackViewDistribution::Fill:
      case StackViewDistribution::FillEqually:
      case StackViewDistribution::FillProportionally:
        add(relate(next, a.start, kEq, prev, a.end, gap), kRequired);
        break;
      case StackViewDistribution::EqualSpacing:
      case StackViewDistribution::EqualCentering: {
        add(relate(next, a.start, kGe, prev, a.end, gap), kRequired);
        // A guide spans each gap (or each centre-to-centre distance); the
        // guides are made equal.
        auto spacer = LayoutGuide::create("StackViewSpacer");
        addLayoutGuide(spacer);
        spacers_.push_back(spacer);
        const bool centres = distribution_ == StackViewDistribution::EqualCentering;
        add(relate(LayoutItem(spacer), a.start, kEq, prev, centres ? a.center : a.end), kRequired);
        add(relate(LayoutItem(spacer), a.end, kEq, next, centres ? a.center : a.start), kRequired);
        if (!gaps.empty()) {
          add(relate(LayoutItem(spacer), a.size, kEq, LayoutItem(gaps.front()), a.size),
              centres ? kAlmostRequired : kRequired);
        }
        gaps.push_back(spacer);
        break;
      }
    }
  }

  if (distribution_ == StackViewDistribution::FillEqually) {
    for (size_t i = 1; i < n; ++i) {
      add(relate(LayoutItem(visible[i]), a.size, kEq, LayoutItem(visible[0]), a.size), kRequired);
    }
    return;
  }
  if (distribution_ == StackViewDistribution::FillProportionally) {
    double total = 0;
    for (const auto& v : visible) total += std::max(0.0, lengthOn(v->intrinsicContentSize(), axis_));
    if (total > 0) {
      const LayoutItem self(weak_from_this());
      for (const auto& v : visible) {
        const double share = std::max(0.0, lengthOn(v->intrinsicContentSize(), axis_)) / total;
        // length = (stack length - spacing) * share
        add(relate(LayoutItem(v), a.size, kEq, box, a.size, -totalSpacing * share, share), kAlmostRequired);
      }
      return;
    }
  }
  if (distribution_ == StackViewDistribution::Fill) {
    // Among the views that hug (or resist) least, the first one stretches (or
    // shrinks); the others hold on one step harder, so the result does not
    // depend on the solver's choice.
    const LayoutConstraintAxis index = axis_;
    LayoutPriority leastHug = LayoutPriorities::Required, leastResist = LayoutPriorities::Required;
    for (const auto& v : visible) {
      if (lengthOn(v->intrinsicContentSize(), axis_) < 0) continue;
      leastHug = std::min(leastHug, v->contentHuggingPriority(index));
      leastResist = std::min(leastResist, v->contentCompressionResistancePriority(index));
    }
    bool stretcherSeen = false, shrinkerSeen = false;
    for (const auto& v : visible) {
      const double length = lengthOn(v->intrinsicContentSize(), axis_);
      if (length < 0) continue;
      const LayoutPriority hug = v->contentHuggingPriority(index);
      const LayoutPriority resist = v->contentCompressionResistancePriority(index);
      if (hug == leastHug && hug < kAlmostRequired) {
        if (stretcherSeen) {
          add(relate(LayoutItem(v), a.size, kLe, {}, LayoutAttribute::NotAnAttribute, length), hug + 1);
        }
        stretcherSeen = true;
      }
      if (resist == leastResist && resist < kAlmostRequired) {
        if (shrinkerSeen) {
          add(relate(LayoutItem(v), a.size, kGe, {}, LayoutAttribute::NotAnAttribute, length), resist + 1);
        }
        shrinkerSeen = true;
      }
    }
  }
}

}  // namespace platform::ui
