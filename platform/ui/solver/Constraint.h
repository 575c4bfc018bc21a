#pragma once

#include <memory>

#include "platform/ui/solver/Expression.h"

namespace platform::ui::solver {

// Priorities run from 1 to 1000; 1000 must hold. A constraint at one priority
// outweighs any number of constraints at lower priorities.
inline constexpr int kRequiredPriority = 1000;
inline constexpr int kLowestPriority = 1;

enum class Relation { lessOrEqual, equal, greaterOrEqual };

// `expression relation 0` at a priority. Copies share one identity; the solver
// tells constraints apart by it.
class Constraint {
 public:
  Constraint(const Expression& expression, Relation relation, int priority = kRequiredPriority);

  const Expression& expression() const { return data_->expression; }
  Relation relation() const { return data_->relation; }
  int priority() const { return data_->priority; }
  bool isRequired() const { return data_->priority == kRequiredPriority; }

  // A new constraint (new identity) over the same expression.
  Constraint withPriority(int priority) const;

  const void* id() const { return data_.get(); }

 private:
  struct Data {
    Expression expression;
    Relation relation;
    int priority;
  };
  std::shared_ptr<const Data> data_;
};

Constraint operator==(const Expression& a, const Expression& b);
Constraint operator<=(const Expression& a, const Expression& b);
Constraint operator>=(const Expression& a, const Expression& b);

}  // namespace platform::ui::solver
