#include "platform/ui/solver/Row.h"

#include <algorithm>

namespace platform::ui::solver {

namespace {

bool lessSymbol(const Row::Cell& cell, Symbol symbol) { return cell.first < symbol; }

}  // namespace

std::vector<Row::Cell>::iterator Row::find(Symbol symbol) {
  return std::lower_bound(cells_.begin(), cells_.end(), symbol, lessSymbol);
}

std::vector<Row::Cell>::const_iterator Row::find(Symbol symbol) const {
  return std::lower_bound(cells_.begin(), cells_.end(), symbol, lessSymbol);
}

bool Row::isFinite() const {
  if (!std::isfinite(constant_)) return false;
  return std::all_of(cells_.begin(), cells_.end(), [](const Cell& c) { return std::isfinite(c.second); });
}

double Row::coefficientFor(Symbol symbol) const {
  auto it = find(symbol);
  return it != cells_.end() && it->first == symbol ? it->second : 0.0;
}

void Row::insert(Symbol symbol, double coefficient) {
  auto it = find(symbol);
  if (it != cells_.end() && it->first == symbol) {
    it->second += coefficient;
    if (nearZero(it->second)) cells_.erase(it);
  } else if (!nearZero(coefficient)) {
    cells_.insert(it, {symbol, coefficient});
  }
}

void Row::remove(Symbol symbol) {
  auto it = find(symbol);
  if (it != cells_.end() && it->first == symbol) cells_.erase(it);
}

void Row::reverseSign() {
  constant_ = -constant_;
  for (Cell& cell : cells_) cell.second = -cell.second;
}

void Row::solveFor(Symbol symbol) {
  auto it = find(symbol);
  double factor = -1.0 / it->second;
  cells_.erase(it);
  constant_ *= factor;
  for (Cell& cell : cells_) cell.second *= factor;
}

void Row::solveFor(Symbol lhs, Symbol rhs) {
  insert(lhs, -1.0);
  solveFor(rhs);
}

}  // namespace platform::ui::solver
