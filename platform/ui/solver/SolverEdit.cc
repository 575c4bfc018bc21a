// Edit variables: a variable pinned at a non-required priority whose target
// moves often (a drag, an animated size). A new value only shifts row
// constants, so the dual simplex repairs feasibility from the current
// solution instead of rebuilding the tableau.

#include <cmath>

#include "platform/ui/solver/Solver.h"

namespace platform::ui::solver {

Status Solver::addEditVariable(const Variable& variable, int priority) {
  if (edits_.contains(variable.id())) return Status::duplicateEditVariable;
  if (priority < kLowestPriority || priority >= kRequiredPriority) return Status::badStrength;
  Constraint constraint(Expression(variable), Relation::equal, priority);
  Status status = addConstraint(constraint);
  if (status != Status::ok) return status;
  edits_.emplace(variable.id(), EditEntry{constraint, constraints_.at(constraint.id()).tag, 0});
  return Status::ok;
}

Status Solver::removeEditVariable(const Variable& variable) {
  auto edit = edits_.find(variable.id());
  if (edit == edits_.end()) return Status::unknownEditVariable;
  Status status = removeConstraint(edit->second.constraint);
  edits_.erase(edit);
  return status;
}

bool Solver::hasEditVariable(const Variable& variable) const { return edits_.contains(variable.id()); }

Status Solver::suggestValue(const Variable& variable, double value) {
  auto found = edits_.find(variable.id());
  if (found == edits_.end()) return Status::unknownEditVariable;
  if (!std::isfinite(value)) return Status::invalidNumber;
  EditEntry& edit = found->second;
  double delta = value - edit.constant;
  edit.constant = value;

  // The edit row reads `variable - value = plus - minus`.
  if (auto row = rows_.find(edit.tag.marker); row != rows_.end()) {
    if (row->second.add(-delta) < 0) infeasibleRows_.push_back(row->first);
  } else if (auto row = rows_.find(edit.tag.other); row != rows_.end()) {
    if (row->second.add(delta) < 0) infeasibleRows_.push_back(row->first);
  } else {
    auto column = columns_.find(edit.tag.marker);
    if (column == columns_.end()) return dualOptimize() ? Status::ok : Status::internalError;
    for (Symbol basic : column->second) {
      Row& r = rows_.at(basic);
      double coefficient = r.coefficientFor(edit.tag.marker);
      if (coefficient != 0 && r.add(delta * coefficient) < 0 && kindOf(basic) != SymbolKind::external) {
        infeasibleRows_.push_back(basic);
      }
    }
  }
  return dualOptimize() ? Status::ok : Status::internalError;
}

}  // namespace platform::ui::solver
