#pragma once

// Chainable set-ups of layout constraints.

#include <optional>
#include <string>

#include "platform/ui/LayoutConstraint.h"

// Sets the priority; returns the same constraint.
platform::ui::LayoutConstraint::Ptr ConstraintWithPriority(const platform::ui::LayoutConstraint::Ptr& constraint,
                                                           platform::ui::LayoutPriority priority);
// Sets the identifier (none clears it); returns the same constraint.
platform::ui::LayoutConstraint::Ptr ConstraintWithIdentifier(const platform::ui::LayoutConstraint::Ptr& constraint,
                                                             const std::optional<std::string>& identifier);
// Deactivates |constraint| and returns a new, inactive one with the same
// items, attributes, relation, constant, priority and identifier and
// |multiplier|.
platform::ui::LayoutConstraint::Ptr ConstraintWithMultiplier(const platform::ui::LayoutConstraint::Ptr& constraint,
                                                             double multiplier);
