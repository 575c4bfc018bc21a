#pragma once

#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LayoutGuide.h"
#include "platform/ui/View.h"

namespace platform::ui {

// How arranged views share the stack's length.
enum class StackViewDistribution : int {
  Fill = 0,                // by hugging and compression resistance; ties go to the first view
  FillEqually = 1,         // equal lengths
  FillProportionally = 2,  // lengths in proportion to the views' intrinsic lengths
  EqualSpacing = 3,        // natural lengths, equal gaps (at least the spacing)
  EqualCentering = 4,      // equal distances between centres (gaps at least the spacing)
};

// Where arranged views sit across the stack.
enum class StackViewAlignment : int {
  Fill = 0,
  Leading = 1,
  Top = 1,
  // Horizontal stacks only (a vertical stack fills): the views' first (or
  // last) baselines on one line, the stack as tall as the views need above
  // and below it; extra height goes below.
  FirstBaseline = 2,
  Center = 3,
  Trailing = 4,
  Bottom = 4,
  LastBaseline = 5,
};

// Lines up its arranged subviews along an axis, with constraints it makes
// and remakes itself. Hidden arranged views collapse: they take no length
// and no spacing.
class StackView : public View {
 public:
  using Ptr = std::shared_ptr<StackView>;
  static constexpr double spacingUseDefault = std::numeric_limits<float>::max();

  static Ptr create(const std::vector<View::Ptr>& arrangedSubviews = {});
  StackView();
  const char* typeName() const override { return "StackView"; }

  const std::vector<View::Ptr>& arrangedSubviews() const { return arranged_; }
  // Adds the view as a subview too; it stops translating its autoresizing mask.
  void addArrangedSubview(const View::Ptr& view);
  void insertArrangedSubview(const View::Ptr& view, size_t index);
  // The view stays a subview (remove it from its superview to drop it).
  void removeArrangedSubview(const View::Ptr& view);

  LayoutConstraintAxis axis() const { return axis_; }
  void setAxis(LayoutConstraintAxis axis);
  StackViewDistribution distribution() const { return distribution_; }
  void setDistribution(StackViewDistribution distribution);
  StackViewAlignment alignment() const { return alignment_; }
  void setAlignment(StackViewAlignment alignment);
  double spacing() const { return spacing_; }
  void setSpacing(double spacing);
  // Spacing after |view| in place of spacing(); spacingUseDefault clears it.
  void setCustomSpacing(double spacing, const View::Ptr& after);
  double customSpacingAfter(const View::Ptr& view) const;
  // Lays the arranged views out inside the layout margins.
  bool isLayoutMarginsRelativeArrangement() const { return marginsRelative_; }
  void setLayoutMarginsRelativeArrangement(bool relative);

  void updateConstraints() override;
  void layoutSubviews() override;
  void willRemoveSubview(View& subview) override;

 private:
  void invalidateArrangement();
  void arrangeAlongAxis(const std::vector<View::Ptr>& visible);
  // |baselineReference|: the view the others line their baselines up with.
  void arrangeAcrossAxis(const View::Ptr& view, const View::Ptr& baselineReference);
  double spacingAfter(const View::Ptr& view) const;
  void add(LayoutConstraint::Ptr constraint, LayoutPriority priority);

  std::vector<View::Ptr> arranged_;
  LayoutConstraintAxis axis_ = LayoutConstraintAxis::Horizontal;
  StackViewDistribution distribution_ = StackViewDistribution::Fill;
  StackViewAlignment alignment_ = StackViewAlignment::Fill;
  double spacing_ = 0;
  std::vector<std::pair<std::weak_ptr<View>, double>> customSpacing_;
  bool marginsRelative_ = false;

  std::vector<LayoutConstraint::Ptr> constraints_;
  std::vector<LayoutGuide::Ptr> spacers_;
  // What the constraints were made from: hidden flags and intrinsic sizes.
  std::vector<std::pair<bool, Size>> madeFrom_;
};

}  // namespace platform::ui
