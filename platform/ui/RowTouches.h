#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/Touch.h"

namespace platform::ui {

class ScrollView;

// Follows one finger on a row of a table or an item of a collection view:
// the row highlights when the finger comes down (if it may), and is
// selected when the finger lifts inside it. A finger that leaves the row,
// a second finger, or a scroll that takes the touch (the pan cancels the
// view's touches) selects nothing. A finger that stops a moving list only
// stops it.
class RowTouchTracker {
 public:
  struct Hooks {
    // Point in the list's (content) coordinates.
    std::function<std::optional<IndexPath>(Point)> indexPathAt;
    std::function<bool(const IndexPath&)> shouldHighlight;
    std::function<void(const IndexPath&, bool highlighted)> setHighlighted;
    std::function<void(const IndexPath&)> select;
  };

  // Each returns whether the touches were the tracker's (consumed).
  bool began(ScrollView& list, const std::vector<Touch>& touches, const Hooks& hooks);
  bool moved(ScrollView& list, const std::vector<Touch>& touches, const Hooks& hooks);
  bool ended(ScrollView& list, const std::vector<Touch>& touches, const Hooks& hooks);
  void cancelled(const Hooks& hooks);
  bool isTracking() const { return finger_.has_value(); }

 private:
  void unhighlight(const Hooks& hooks);

  std::optional<uint64_t> finger_;
  std::optional<IndexPath> row_;
  // A row that may not highlight is not selected by a touch either.
  bool highlighted_ = false;
};

}  // namespace platform::ui
