#pragma once

namespace platform::ui::solver {

// Outcome of every call that changes a Solver. Anything but `ok` left the
// solver as it was before the call.
enum class [[nodiscard]] Status {
  ok,
  unsatisfiable,          // a required constraint conflicts with the required ones already added
  duplicateConstraint,    // the constraint is already in the solver
  unknownConstraint,      // the constraint is not in the solver
  duplicateEditVariable,  // the variable is already an edit variable
  unknownEditVariable,    // the variable is not an edit variable
  invalidNumber,          // a coefficient, constant or suggested value is NaN or infinite
  badStrength,            // priority outside 1...1000, or a required edit variable
  internalError,          // the tableau failed to optimise (a solver fault, not the caller's)
};

const char* toString(Status status);

}  // namespace platform::ui::solver
