#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/ui/solver/Constraint.h"
#include "platform/ui/solver/Expression.h"
#include "platform/ui/solver/Objective.h"
#include "platform/ui/solver/Row.h"
#include "platform/ui/solver/Status.h"

namespace platform::ui::solver {

// Incremental linear constraint solver (Cassowary): constraints and edit
// variables come and go at any time; each change re-optimises from the
// current solution instead of starting over.
class Solver {
 public:
  Status addConstraint(const Constraint& constraint);
  Status removeConstraint(const Constraint& constraint);
  bool hasConstraint(const Constraint& constraint) const;

  // An edit variable takes values from suggestValue() at the given priority
  // (below required); it starts out suggested at 0.
  Status addEditVariable(const Variable& variable, int priority);
  Status removeEditVariable(const Variable& variable);
  bool hasEditVariable(const Variable& variable) const;
  Status suggestValue(const Variable& variable, double value);

  // The solved value of a variable (0 for one the solver has not seen).
  double value(const Variable& variable) const;
  // Writes the solved values into every variable the solver knows.
  void updateVariables();

  // Forgets every constraint, edit variable and variable.
  void reset();

 private:
  struct Tag {
    Symbol marker = kNoSymbol;
    Symbol other = kNoSymbol;
  };
  struct ConstraintEntry {
    Constraint constraint;
    Tag tag;
  };
  struct VariableEntry {
    Variable variable;
    Symbol symbol;
  };
  struct EditEntry {
    Constraint constraint;
    Tag tag;
    double constant = 0;
  };

  Symbol newSymbol(SymbolKind kind);
  Symbol symbolFor(const Variable& variable);
  Row createRow(const Constraint& constraint, Row row, Tag& tag);
  static Symbol chooseSubject(const Row& row, const Tag& tag, Symbol firstNewSymbol);
  static bool allDummies(const Row& row);
  bool addWithArtificialVariable(const Row& row);
  Row takeRow(Symbol basic);
  void putRow(Symbol basic, Row row);
  void addToColumn(Symbol symbol, Symbol basic);
  void eraseFromColumn(Symbol symbol, Symbol basic);
  void pivot(Symbol leaving, Symbol entering);
  void substitute(Symbol symbol, const Row& row);
  bool optimize(Objective& objective);
  Status optimizeAfterChange();
  bool dualOptimize();
  Symbol leavingRowFor(Symbol entering) const;
  Symbol dualEnteringSymbol(const Row& row) const;
  Symbol markerLeavingRow(Symbol marker) const;
  void removeMarkerEffects(Symbol marker, int priority);

  std::unordered_map<const void*, ConstraintEntry> constraints_;
  std::unordered_map<const void*, VariableEntry> variables_;
  std::unordered_map<const void*, EditEntry> edits_;
  std::unordered_map<Symbol, Row> rows_;
  // For each symbol, the basic symbols whose rows hold it: substitution and
  // ratio tests visit only those rows instead of the whole tableau. Kept
  // sorted, so lookups stay cheap when one symbol is in many rows.
  std::unordered_map<Symbol, std::vector<Symbol>> columns_;
  std::vector<Symbol> infeasibleRows_;
  Objective objective_;
  std::optional<Objective> artificial_;
  std::uint32_t nextSerial_ = 1;
};

}  // namespace platform::ui::solver
