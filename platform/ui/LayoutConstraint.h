#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/LayoutAnchor.h"
#include "platform/ui/LayoutTypes.h"

namespace platform::ui {

class View;

// firstItem.firstAttribute  relation  multiplier * secondItem.secondAttribute + constant
//
// Made through anchors (view->widthAnchor().constraintEqualToConstant(40)).
// An active constraint is held by the nearest common ancestor of its views
// and takes part in the layout of that tree's engine; activating a
// constraint between views without a common ancestor (in different windows,
// say) is refused with a warning. A constraint that conflicts with the
// required ones already in place stays unapplied and is reported once.
class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
 public:
  using Ptr = std::shared_ptr<LayoutConstraint>;

  static Ptr create(LayoutItem first, LayoutAttribute firstAttribute, LayoutRelation relation, LayoutItem second,
                    LayoutAttribute secondAttribute, double multiplier, double constant);

  const LayoutItem& firstItem() const { return first_; }
  LayoutAttribute firstAttribute() const { return firstAttribute_; }
  LayoutRelation relation() const { return relation_; }
  const LayoutItem& secondItem() const { return second_; }
  LayoutAttribute secondAttribute() const { return secondAttribute_; }
  double multiplier() const { return multiplier_; }

  // Changing the constant of an active constraint updates the layout in place.
  // NaN or infinite constants become 0 with a warning.
  double constant() const { return constant_; }
  void setConstant(double constant);

  // Between optional priorities the value may change while active; changing
  // an active constraint from required to optional or back is refused.
  LayoutPriority priority() const { return priority_; }
  void setPriority(LayoutPriority priority);

  const std::string& identifier() const { return identifier_; }
  void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

  bool isActive() const { return active_; }
  void setActive(bool active);
  // Activating a batch changes the layout once, not once per constraint.
  static void activate(const std::vector<Ptr>& constraints);
  static void deactivate(const std::vector<Ptr>& constraints);

  // Whether the engine could not satisfy this constraint at its last solve.
  bool isUnsatisfied() const { return unsatisfied_; }

  // "<id> View.width == 1*View.width + 10 @750" style, for log lines.
  std::string description() const;

  // The view holding this active constraint.
  std::shared_ptr<View> installedView() const { return installedOn_.lock(); }

 private:
  friend class LayoutEngine;
  friend class View;
  LayoutConstraint() = default;
  bool install();
  void uninstall();
  void markUnsatisfied();

  LayoutItem first_;
  LayoutAttribute firstAttribute_ = LayoutAttribute::NotAnAttribute;
  LayoutRelation relation_ = LayoutRelation::Equal;
  LayoutItem second_;
  LayoutAttribute secondAttribute_ = LayoutAttribute::NotAnAttribute;
  double multiplier_ = 1;
  double constant_ = 0;
  LayoutPriority priority_ = LayoutPriorities::Required;
  std::string identifier_;
  bool active_ = false;
  bool unsatisfied_ = false;
  bool reported_ = false;
  std::weak_ptr<View> installedOn_;
};

}  // namespace platform::ui
