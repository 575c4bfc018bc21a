#pragma once

#include <concepts>
#include <cstdint>

#include "app/Telvox/Live/LiveQuery.h"

namespace telvox {

// A live query holding the leading part of a larger result. It knows the
// size of the whole result and can be asked to grow; it grows later and then
// notifies didChange. Windows that always hold their whole result ignore
// loadMore.
template <typename W>
concept DataWindow = LiveQuery<W> && requires(const W& w, W& mutableWindow, int64_t n) {
  { w.allItemsCount() } -> std::convertible_to<int64_t>;
  mutableWindow.loadMore(n);
};

// Names a part of a whole result.
struct DataWindowSlice {
  enum class Kind { first, last };

  static DataWindowSlice first(int64_t n) { return {Kind::first, n}; }
  static DataWindowSlice last(int64_t n) { return {Kind::last, n}; }

  Kind kind;
  int64_t count;

  friend bool operator==(const DataWindowSlice&, const DataWindowSlice&) = default;
};

}  // namespace telvox
