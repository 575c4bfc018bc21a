#include "platform/ui/solver/Solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::ui::solver {

namespace {

bool isFinite(const Expression& expression) {
  if (!std::isfinite(expression.constant())) return false;
  for (const Term& term : expression.terms()) {
    if (!std::isfinite(term.coefficient)) return false;
  }
  return true;
}

}  // namespace

Symbol Solver::newSymbol(SymbolKind kind) { return makeSymbol(nextSerial_++, kind); }

Symbol Solver::symbolFor(const Variable& variable) {
  auto [it, inserted] = variables_.try_emplace(variable.id(), VariableEntry{variable, kNoSymbol});
  if (inserted) it->second.symbol = newSymbol(SymbolKind::external);
  return it->second.symbol;
}

Status Solver::addConstraint(const Constraint& constraint) {
  if (constraints_.contains(constraint.id())) return Status::duplicateConstraint;
  if (constraint.priority() < kLowestPriority || constraint.priority() > kRequiredPriority) {
    return Status::badStrength;
  }
  if (!isFinite(constraint.expression())) return Status::invalidNumber;

  // The row over the current non-basic symbols; huge but finite inputs can
  // still overflow on the way, which must not reach the tableau.
  const Symbol firstNewSymbol = makeSymbol(nextSerial_, SymbolKind::external);
  Row row(constraint.expression().constant());
  for (const Term& term : constraint.expression().terms()) {
    Symbol symbol = symbolFor(term.variable);
    auto basic = rows_.find(symbol);
    if (basic != rows_.end()) {
      row.insert(basic->second, term.coefficient);
    } else {
      row.insert(symbol, term.coefficient);
    }
  }
  if (!row.isFinite()) return Status::invalidNumber;

  Tag tag = {};
  row = createRow(constraint, std::move(row), tag);

  Symbol subject = chooseSubject(row, tag, firstNewSymbol);
  if (subject == kNoSymbol && allDummies(row)) {
    // Only required equalities end up here, before touching the objective.
    if (!nearZero(row.constant())) return Status::unsatisfiable;
    subject = tag.marker;
  }
  if (subject == kNoSymbol) {
    if (!addWithArtificialVariable(row)) return Status::unsatisfiable;
  } else {
    row.solveFor(subject);
    substitute(subject, row);
    putRow(subject, std::move(row));
  }
  constraints_.emplace(constraint.id(), ConstraintEntry{constraint, tag});
  return optimizeAfterChange();
}

Row Solver::createRow(const Constraint& constraint, Row row, Tag& tag) {
  const int priority = constraint.priority();
  const bool required = constraint.isRequired();
  switch (constraint.relation()) {
    case Relation::lessOrEqual:
    case Relation::greaterOrEqual: {
      // expression <= 0 becomes expression + slack = 0 with slack >= 0.
      double coefficient = constraint.relation() == Relation::lessOrEqual ? 1.0 : -1.0;
      tag.marker = newSymbol(SymbolKind::slack);
      row.insert(tag.marker, coefficient);
      if (!required) {
        tag.other = newSymbol(SymbolKind::error);
        row.insert(tag.other, -coefficient);
        objective_.add(priority, tag.other, 1.0);
      }
      break;
    }
    case Relation::equal:
      if (!required) {
        // expression = plus - minus, both errors non-negative and minimised.
        tag.marker = newSymbol(SymbolKind::error);
        tag.other = newSymbol(SymbolKind::error);
        row.insert(tag.marker, -1.0);
        row.insert(tag.other, 1.0);
        objective_.add(priority, tag.marker, 1.0);
        objective_.add(priority, tag.other, 1.0);
      } else {
        tag.marker = newSymbol(SymbolKind::dummy);
        row.insert(tag.marker, 1.0);
      }
      break;
  }
  if (row.constant() < 0) row.reverseSign();
  return row;
}

Symbol Solver::chooseSubject(const Row& row, const Tag& tag, Symbol firstNewSymbol) {
  // A variable this constraint introduces is in no other row, so making it
  // basic substitutes into nothing: the cheapest subject by far.
  Symbol external = kNoSymbol;
  for (auto cell = row.cells().rbegin(); cell != row.cells().rend(); ++cell) {
    if (kindOf(cell->first) != SymbolKind::external) continue;
    if (cell->first >= firstNewSymbol) return cell->first;
    external = cell->first;
  }
  if (external != kNoSymbol) return external;
  for (Symbol candidate : {tag.marker, tag.other}) {
    if (candidate != kNoSymbol && isRestricted(candidate) && row.coefficientFor(candidate) < 0) return candidate;
  }
  return kNoSymbol;
}

bool Solver::allDummies(const Row& row) {
  for (const auto& [symbol, coefficient] : row.cells()) {
    if (kindOf(symbol) != SymbolKind::dummy) return false;
  }
  return true;
}

bool Solver::addWithArtificialVariable(const Row& row) {
  // A required constraint that fails must leave no trace; pivots made while
  // trying are undone by restoring the tableau as it was.
  std::unordered_map<Symbol, Row> savedRows = rows_;
  std::unordered_map<Symbol, std::vector<Symbol>> savedColumns = columns_;
  Objective savedObjective = objective_;
  auto restore = [&] {
    rows_ = std::move(savedRows);
    columns_ = std::move(savedColumns);
    objective_ = std::move(savedObjective);
    infeasibleRows_.clear();
    return false;
  };

  Symbol artificial = newSymbol(SymbolKind::slack);
  putRow(artificial, row);
  artificial_.emplace(row);
  bool optimized = optimize(*artificial_);
  bool success = optimized && nearZero(artificial_->constant());
  artificial_.reset();
  if (!success) return restore();

  if (rows_.contains(artificial)) {
    Row basicRow = takeRow(artificial);
    if (!basicRow.cells().empty()) {
      Symbol entering = kNoSymbol;
      for (const auto& [symbol, coefficient] : basicRow.cells()) {
        if (isRestricted(symbol)) {
          entering = symbol;
          break;
        }
      }
      if (entering == kNoSymbol) return restore();
      basicRow.solveFor(artificial, entering);
      substitute(entering, basicRow);
      putRow(entering, std::move(basicRow));
    }
  }
  if (auto column = columns_.find(artificial); column != columns_.end()) {
    for (Symbol basic : column->second) rows_.at(basic).remove(artificial);
    columns_.erase(column);
  }
  objective_.remove(artificial);
  return true;
}

Row Solver::takeRow(Symbol basic) {
  auto it = rows_.find(basic);
  Row row = std::move(it->second);
  rows_.erase(it);
  for (const auto& [symbol, coefficient] : row.cells()) eraseFromColumn(symbol, basic);
  return row;
}

void Solver::putRow(Symbol basic, Row row) {
  for (const auto& [symbol, coefficient] : row.cells()) addToColumn(symbol, basic);
  rows_.insert_or_assign(basic, std::move(row));
}

void Solver::addToColumn(Symbol symbol, Symbol basic) {
  std::vector<Symbol>& basics = columns_[symbol];
  auto it = std::lower_bound(basics.begin(), basics.end(), basic);
  if (it == basics.end() || *it != basic) basics.insert(it, basic);
}

void Solver::eraseFromColumn(Symbol symbol, Symbol basic) {
  auto column = columns_.find(symbol);
  if (column == columns_.end()) return;
  std::vector<Symbol>& basics = column->second;
  auto it = std::lower_bound(basics.begin(), basics.end(), basic);
  if (it == basics.end() || *it != basic) return;
  basics.erase(it);
  if (basics.empty()) columns_.erase(column);
}

void Solver::substitute(Symbol symbol, const Row& row) {
  // `symbol` is about to become basic: it leaves every row that holds it.
  if (auto column = columns_.find(symbol); column != columns_.end()) {
    std::vector<Symbol> basics = std::move(column->second);
    columns_.erase(column);
    for (Symbol basic : basics) {
      Row& target = rows_.at(basic);
      target.substitute(symbol, row, [&](Symbol changed, bool present) {
        if (changed == symbol) return;
        if (present) {
          addToColumn(changed, basic);
        } else {
          eraseFromColumn(changed, basic);
        }
      });
      if (kindOf(basic) != SymbolKind::external && target.constant() < 0) infeasibleRows_.push_back(basic);
    }
  }
  objective_.substitute(symbol, row);
  if (artificial_) artificial_->substitute(symbol, row);
}

void Solver::pivot(Symbol leaving, Symbol entering) {
  Row row = takeRow(leaving);
  row.solveFor(leaving, entering);
  substitute(entering, row);
  putRow(entering, std::move(row));
}

Status Solver::optimizeAfterChange() {
  bool optimized = optimize(objective_);
  // The primal simplex keeps every row feasible; what substitution flagged
  // on the way is stale and would only pile up.
  infeasibleRows_.clear();
  return optimized ? Status::ok : Status::internalError;
}

bool Solver::optimize(Objective& objective) {
  for (;;) {
    Symbol entering = objective.nextEnteringSymbol();
    if (entering == kNoSymbol) return true;
    Symbol leaving = leavingRowFor(entering);
    if (leaving == kNoSymbol) return false;  // unbounded: cannot happen for a sum of errors
    pivot(leaving, entering);
  }
}

Symbol Solver::leavingRowFor(Symbol entering) const {
  double best = std::numeric_limits<double>::max();
  Symbol found = kNoSymbol;
  auto column = columns_.find(entering);
  if (column == columns_.end()) return kNoSymbol;
  for (Symbol basic : column->second) {
    if (kindOf(basic) == SymbolKind::external) continue;
    const Row& row = rows_.at(basic);
    double coefficient = row.coefficientFor(entering);
    if (coefficient >= 0) continue;
    double ratio = -row.constant() / coefficient;
    // Ties go to the lowest symbol so the choice does not depend on hash order.
    if (ratio < best || (ratio == best && basic < found)) {
      best = ratio;
      found = basic;
    }
  }
  return found;
}

bool Solver::dualOptimize() {
  while (!infeasibleRows_.empty()) {
    Symbol leaving = infeasibleRows_.back();
    infeasibleRows_.pop_back();
    auto it = rows_.find(leaving);
    if (it == rows_.end() || nearZero(it->second.constant()) || it->second.constant() >= 0) continue;
    Symbol entering = dualEnteringSymbol(it->second);
    if (entering == kNoSymbol) {
      infeasibleRows_.clear();
      return false;
    }
    pivot(leaving, entering);
  }
  return true;
}

Symbol Solver::dualEnteringSymbol(const Row& row) const {
  Symbol entering = kNoSymbol;
  double enteringCoefficient = 0;
  for (const auto& [symbol, coefficient] : row.cells()) {
    if (coefficient <= 0 || kindOf(symbol) == SymbolKind::dummy) continue;
    if (entering == kNoSymbol || objective_.compareRatios(symbol, coefficient, entering, enteringCoefficient) < 0) {
      entering = symbol;
      enteringCoefficient = coefficient;
    }
  }
  return entering;
}

Status Solver::removeConstraint(const Constraint& constraint) {
  auto found = constraints_.find(constraint.id());
  if (found == constraints_.end()) return Status::unknownConstraint;
  Tag tag = found->second.tag;
  constraints_.erase(found);

  for (Symbol marker : {tag.marker, tag.other}) {
    if (marker != kNoSymbol && kindOf(marker) == SymbolKind::error) {
      removeMarkerEffects(marker, constraint.priority());
    }
  }

  if (rows_.contains(tag.marker)) {
    takeRow(tag.marker);
  } else {
    Symbol leaving = markerLeavingRow(tag.marker);
    if (leaving == kNoSymbol) return Status::internalError;
    Row leavingRow = takeRow(leaving);
    leavingRow.solveFor(leaving, tag.marker);
    substitute(tag.marker, leavingRow);
  }
  return optimizeAfterChange();
}

void Solver::removeMarkerEffects(Symbol marker, int priority) {
  auto row = rows_.find(marker);
  if (row != rows_.end()) {
    objective_.add(priority, row->second, -1.0);
  } else {
    objective_.add(priority, marker, -1.0);
  }
}

Symbol Solver::markerLeavingRow(Symbol marker) const {
  // Prefer a restricted row that keeps the tableau feasible; an external row
  // is the last resort.
  constexpr double kMax = std::numeric_limits<double>::max();
  double negativeRatio = kMax;
  double positiveRatio = kMax;
  Symbol first = kNoSymbol, second = kNoSymbol, third = kNoSymbol;
  auto column = columns_.find(marker);
  if (column == columns_.end()) return kNoSymbol;
  for (Symbol basic : column->second) {
    const Row& row = rows_.at(basic);
    double coefficient = row.coefficientFor(marker);
    if (coefficient == 0) continue;
    if (kindOf(basic) == SymbolKind::external) {
      if (third == kNoSymbol || basic < third) third = basic;
    } else if (coefficient < 0) {
      double ratio = -row.constant() / coefficient;
      if (ratio < negativeRatio || (ratio == negativeRatio && basic < first)) {
        negativeRatio = ratio;
        first = basic;
      }
    } else {
      double ratio = row.constant() / coefficient;
      if (ratio < positiveRatio || (ratio == positiveRatio && basic < second)) {
        positiveRatio = ratio;
        second = basic;
      }
    }
  }
  if (first != kNoSymbol) return first;
  if (second != kNoSymbol) return second;
  return third;
}

bool Solver::hasConstraint(const Constraint& constraint) const { return constraints_.contains(constraint.id()); }

double Solver::value(const Variable& variable) const {
  auto entry = variables_.find(variable.id());
  if (entry == variables_.end()) return 0;
  auto row = rows_.find(entry->second.symbol);
  return row == rows_.end() ? 0 : row->second.constant();
}

void Solver::updateVariables() {
  for (auto& [id, entry] : variables_) {
    auto row = rows_.find(entry.symbol);
    entry.variable.setValue(row == rows_.end() ? 0 : row->second.constant());
  }
}

void Solver::reset() {
  constraints_.clear();
  variables_.clear();
  edits_.clear();
  rows_.clear();
  columns_.clear();
  infeasibleRows_.clear();
  objective_ = Objective();
  artificial_.reset();
  nextSerial_ = 1;
}

}  // namespace platform::ui::solver
