#pragma once

#include <unordered_map>
#include <vector>

#include "platform/ui/solver/Row.h"

namespace platform::ui::solver {

// The quantity the solver minimises, one sum per priority level in use and
// compared level by level from the highest: an improvement at one level can
// never be bought by any loss at lower levels, however many constraints
// those hold. A weighted sum would let enough weak constraints outvote a
// stronger one.
//
// Symbols whose coefficients changed since they were last looked at are kept
// as candidates, so finding an improving symbol does not rescan every term.
class Objective {
 public:
  Objective() = default;
  // A single-level objective equal to the row (the artificial objective).
  explicit Objective(const Row& row);

  void add(int priority, Symbol symbol, double coefficient);
  void add(int priority, const Row& row, double coefficient);

  // Lexicographic sign of a symbol's coefficient vector.
  int sign(Symbol symbol) const;

  // A non-dummy symbol whose coefficient is negative (the objective still
  // falls if it grows), or kNoSymbol when optimal.
  Symbol nextEnteringSymbol();

  // Compares coefficients(a) / ca with coefficients(b) / cb level by level.
  int compareRatios(Symbol a, double ca, Symbol b, double cb) const;

  void substitute(Symbol symbol, const Row& row);
  void remove(Symbol symbol);

  // Sum of the constants of every level.
  double constant() const;

 private:
  struct Level {
    int priority;
    double constant = 0;
    std::unordered_map<Symbol, double> cells;

    double coefficientFor(Symbol symbol) const;
    void add(Symbol symbol, double coefficient);
  };
  Level& level(int priority);

  std::vector<Level> levels_;  // highest priority first
  std::vector<Symbol> candidates_;
};

}  // namespace platform::ui::solver
