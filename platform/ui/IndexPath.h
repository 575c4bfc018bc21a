#pragma once

#include <compare>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace platform::ui {

// "No such index", as in section-wide entries of collection updates.
inline constexpr int64_t NotFound = INT64_MAX;

// The position of a row or item: section, then the index inside it.
// Ordered section first.
struct IndexPath {
  int64_t section = 0;
  int64_t item = 0;

  static constexpr IndexPath forRow(int64_t row, int64_t section) { return {section, row}; }
  static constexpr IndexPath forItem(int64_t item, int64_t section) { return {section, item}; }
  int64_t row() const { return item; }

  auto operator<=>(const IndexPath&) const = default;
  bool operator==(const IndexPath&) const = default;
  std::string description() const;  // "[section, item]"
};

// An ordered set of non-negative indexes (sections, usually).
class IndexSet {
 public:
  IndexSet() = default;
  IndexSet(std::initializer_list<int64_t> indexes) : indexes_(indexes) {}
  static IndexSet range(int64_t first, int64_t count);

  void add(int64_t index) { indexes_.insert(index); }
  void remove(int64_t index) { indexes_.erase(index); }
  bool contains(int64_t index) const { return indexes_.count(index) != 0; }
  size_t count() const { return indexes_.size(); }
  bool empty() const { return indexes_.empty(); }
  // How many indexes lie below |index|.
  int64_t countBelow(int64_t index) const;
  std::vector<int64_t> toVector() const { return {indexes_.begin(), indexes_.end()}; }
  std::set<int64_t>::const_iterator begin() const { return indexes_.begin(); }
  std::set<int64_t>::const_iterator end() const { return indexes_.end(); }
  bool operator==(const IndexSet&) const = default;

 private:
  std::set<int64_t> indexes_;
};

}  // namespace platform::ui
