#include "platform/ui/solver/Constraint.h"

namespace platform::ui::solver {

Constraint::Constraint(const Expression& expression, Relation relation, int priority)
    : data_(std::make_shared<const Data>(Data{expression.reduced(), relation, priority})) {}

Constraint Constraint::withPriority(int priority) const { return Constraint(expression(), relation(), priority); }

Constraint operator==(const Expression& a, const Expression& b) { return Constraint(a - b, Relation::equal); }
Constraint operator<=(const Expression& a, const Expression& b) { return Constraint(a - b, Relation::lessOrEqual); }
Constraint operator>=(const Expression& a, const Expression& b) {
  return Constraint(a - b, Relation::greaterOrEqual);
}

}  // namespace platform::ui::solver
