#include "platform/ui/RowTouches.h"

#include "platform/ui/ScrollView.h"

namespace platform::ui {

bool RowTouchTracker::began(ScrollView& list, const std::vector<Touch>& touches, const Hooks& hooks) {
  if (finger_) {
    // A second finger: this is no tap on a row.
    unhighlight(hooks);
    row_.reset();
    return true;
  }
  if (touches.size() != 1) return false;
  finger_ = touches.front().identifier;
  row_.reset();
  if (list.isDecelerating() || list.isDragging()) {
    // The finger catches the moving list; it selects nothing.
    list.setContentOffset(list.contentOffset());
    return true;
  }
  row_ = hooks.indexPathAt(touches.front().locationIn(list));
  if (row_ && hooks.shouldHighlight(*row_)) {
    highlighted_ = true;
    hooks.setHighlighted(*row_, true);
  }
  return true;
}

bool RowTouchTracker::moved(ScrollView& list, const std::vector<Touch>& touches, const Hooks& hooks) {
  if (!finger_) return false;
  for (const auto& t : touches) {
    if (t.identifier != *finger_ || !row_) continue;
    if (hooks.indexPathAt(t.locationIn(list)) != row_) {
      unhighlight(hooks);
      row_.reset();
    }
  }
  return true;
}

bool RowTouchTracker::ended(ScrollView& list, const std::vector<Touch>& touches, const Hooks& hooks) {
  if (!finger_) return false;
  for (const auto& t : touches) {
    if (t.identifier != *finger_) continue;
    std::optional<IndexPath> row = row_;
    bool inside = row && highlighted_ && hooks.indexPathAt(t.locationIn(list)) == row;
    unhighlight(hooks);
    finger_.reset();
    row_.reset();
    if (inside) hooks.select(*row);
  }
  return true;
}

void RowTouchTracker::cancelled(const Hooks& hooks) {
  unhighlight(hooks);
  finger_.reset();
  row_.reset();
}

void RowTouchTracker::unhighlight(const Hooks& hooks) {
  if (!highlighted_) return;
  highlighted_ = false;
  if (row_) hooks.setHighlighted(*row_, false);
}

}  // namespace platform::ui
