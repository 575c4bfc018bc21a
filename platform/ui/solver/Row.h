#pragma once

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::ui::solver {

// Tableau symbols: an id with its kind in the two low bits, so rows can sort
// and hash plain integers. 0 is "no symbol".
enum class SymbolKind : std::uint32_t { external = 0, slack = 1, error = 2, dummy = 3 };
using Symbol = std::uint32_t;
inline constexpr Symbol kNoSymbol = 0;

inline Symbol makeSymbol(std::uint32_t serial, SymbolKind kind) {
  return (serial << 2) | static_cast<std::uint32_t>(kind);
}
inline SymbolKind kindOf(Symbol symbol) { return static_cast<SymbolKind>(symbol & 3u); }
// Slack and error symbols are the ones held non-negative.
inline bool isRestricted(Symbol symbol) {
  return kindOf(symbol) == SymbolKind::slack || kindOf(symbol) == SymbolKind::error;
}

// Coefficients smaller than this are rounding noise and count as zero.
inline bool nearZero(double value) { return std::fabs(value) < 1.0e-8; }

// A sparse linear row: constant + sum(coefficient * symbol), cells kept sorted
// by symbol. As a tableau row it reads `basic = constant + cells`.
class Row {
 public:
  using Cell = std::pair<Symbol, double>;

  Row() = default;
  explicit Row(double constant) : constant_(constant) {}

  double constant() const { return constant_; }
  const std::vector<Cell>& cells() const { return cells_; }
  bool isFinite() const;

  double add(double value) { return constant_ += value; }
  double coefficientFor(Symbol symbol) const;

  // Adds coefficient * symbol; a cell that cancels out is dropped.
  void insert(Symbol symbol, double coefficient);
  // Adds coefficient * other (constant included).
  void insert(const Row& other, double coefficient) {
    insert(other, coefficient, [](Symbol, bool) {});
  }
  // Same, telling `changed(symbol, present)` of every symbol that enters or
  // leaves the row, so the solver can keep its column index.
  template <typename Changed>
  void insert(const Row& other, double coefficient, Changed&& changed);
  void remove(Symbol symbol);
  void reverseSign();

  // Turns `0 = this` into `symbol = ...`; symbol must be in the row.
  void solveFor(Symbol symbol);
  // Turns `lhs = this` into `rhs = ...`.
  void solveFor(Symbol lhs, Symbol rhs);

  // Replaces symbol by the row it equals; false if the symbol was absent.
  bool substitute(Symbol symbol, const Row& row) {
    return substitute(symbol, row, [](Symbol, bool) {});
  }
  template <typename Changed>
  bool substitute(Symbol symbol, const Row& row, Changed&& changed);

 private:
  std::vector<Cell>::iterator find(Symbol symbol);
  std::vector<Cell>::const_iterator find(Symbol symbol) const;

  std::vector<Cell> cells_;
  double constant_ = 0;
};

template <typename Changed>
void Row::insert(const Row& other, double coefficient, Changed&& changed) {
  constant_ += other.constant_ * coefficient;
  if (other.cells_.empty()) return;
  // Merge two sorted lists into a scratch buffer that keeps its capacity
  // between calls. Plain pointers: this is the solver's innermost loop.
  thread_local std::vector<Cell> scratch;
  scratch.resize(cells_.size() + other.cells_.size());
  Cell* out = scratch.data();
  const Cell* a = cells_.data();
  const Cell* aEnd = a + cells_.size();
  const Cell* b = other.cells_.data();
  const Cell* bEnd = b + other.cells_.size();
  while (a != aEnd || b != bEnd) {
    if (b == bEnd || (a != aEnd && a->first < b->first)) {
      *out++ = *a++;
    } else if (a == aEnd || b->first < a->first) {
      double value = b->second * coefficient;
      if (!nearZero(value)) {
        *out++ = {b->first, value};
        changed(b->first, true);
      }
      ++b;
    } else {
      double value = a->second + b->second * coefficient;
      if (!nearZero(value)) {
        *out++ = {a->first, value};
      } else {
        changed(a->first, false);
      }
      ++a;
      ++b;
    }
  }
  // Copy back rather than swap, so this row keeps one buffer for its life.
  cells_.assign(scratch.data(), out);
}

template <typename Changed>
bool Row::substitute(Symbol symbol, const Row& row, Changed&& changed) {
  auto it = find(symbol);
  if (it == cells_.end() || it->first != symbol) return false;
  double coefficient = it->second;
  cells_.erase(it);
  changed(symbol, false);
  insert(row, coefficient, changed);
  return true;
}

}  // namespace platform::ui::solver
