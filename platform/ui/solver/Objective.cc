#include "platform/ui/solver/Objective.h"

#include <algorithm>

namespace platform::ui::solver {

double Objective::Level::coefficientFor(Symbol symbol) const {
  auto it = cells.find(symbol);
  return it == cells.end() ? 0.0 : it->second;
}

void Objective::Level::add(Symbol symbol, double coefficient) {
  auto [it, inserted] = cells.try_emplace(symbol, coefficient);
  if (!inserted) it->second += coefficient;
  if (nearZero(it->second)) cells.erase(it);
}

Objective::Objective(const Row& row) { add(0, row, 1.0); }

Objective::Level& Objective::level(int priority) {
  auto it = std::find_if(levels_.begin(), levels_.end(), [&](const Level& l) { return l.priority <= priority; });
  if (it == levels_.end() || it->priority != priority) it = levels_.insert(it, Level{priority, 0.0, {}});
  return *it;
}

void Objective::add(int priority, Symbol symbol, double coefficient) {
  level(priority).add(symbol, coefficient);
  candidates_.push_back(symbol);
}

void Objective::add(int priority, const Row& row, double coefficient) {
  Level& target = level(priority);
  target.constant += row.constant() * coefficient;
  for (const auto& [symbol, value] : row.cells()) {
    target.add(symbol, value * coefficient);
    candidates_.push_back(symbol);
  }
}

int Objective::sign(Symbol symbol) const {
  for (const Level& level : levels_) {
    double coefficient = level.coefficientFor(symbol);
    if (!nearZero(coefficient)) return coefficient < 0 ? -1 : 1;
  }
  return 0;
}

Symbol Objective::nextEnteringSymbol() {
  // Every symbol whose coefficient changed is a candidate; one found
  // non-negative stays so until it changes again and comes back. Of the
  // improving ones the lowest symbol enters: with ties in the ratio test
  // also going to the lowest symbol (Bland's rule) the simplex cannot cycle
  // on degenerate tableaus.
  Symbol best = kNoSymbol;
  std::size_t kept = 0;
  for (Symbol symbol : candidates_) {
    if (kindOf(symbol) == SymbolKind::dummy || sign(symbol) >= 0) continue;
    candidates_[kept++] = symbol;
    if (best == kNoSymbol || symbol < best) best = symbol;
  }
  candidates_.resize(kept);
  return best;
}

int Objective::compareRatios(Symbol a, double ca, Symbol b, double cb) const {
  for (const Level& level : levels_) {
    double ra = level.coefficientFor(a) / ca;
    double rb = level.coefficientFor(b) / cb;
    if (!nearZero(ra - rb)) return ra < rb ? -1 : 1;
  }
  return 0;
}

void Objective::substitute(Symbol symbol, const Row& row) {
  for (Level& level : levels_) {
    auto it = level.cells.find(symbol);
    if (it == level.cells.end()) continue;
    double coefficient = it->second;
    level.cells.erase(it);
    level.constant += row.constant() * coefficient;
    for (const auto& [s, value] : row.cells()) {
      level.add(s, value * coefficient);
      candidates_.push_back(s);
    }
  }
}

void Objective::remove(Symbol symbol) {
  for (Level& level : levels_) level.cells.erase(symbol);
}

double Objective::constant() const {
  double sum = 0;
  for (const Level& level : levels_) sum += level.constant;
  return sum;
}

}  // namespace platform::ui::solver
