#include "orvandakit/Common/UI/Util/ConstraintUtil.h"

using platform::ui::LayoutConstraint;

LayoutConstraint::Ptr ConstraintWithPriority(const LayoutConstraint::Ptr& constraint,
                                             platform::ui::LayoutPriority priority) {
  constraint->setPriority(priority);
  return constraint;
}

LayoutConstraint::Ptr ConstraintWithIdentifier(const LayoutConstraint::Ptr& constraint,
                                               const std::optional<std::string>& identifier) {
  constraint->setIdentifier(identifier.value_or(std::string()));
  return constraint;
}

LayoutConstraint::Ptr ConstraintWithMultiplier(const LayoutConstraint::Ptr& constraint, double multiplier) {
  constraint->setActive(false);
  auto copy = LayoutConstraint::create(constraint->firstItem(), constraint->firstAttribute(), constraint->relation(),
                                       constraint->secondItem(), constraint->secondAttribute(), multiplier,
                                       constraint->constant());
  copy->setPriority(constraint->priority());
  copy->setIdentifier(constraint->identifier());
  return copy;
}
