// CollectionView: touches on items.

#include "platform/ui/CollectionView.h"

namespace platform::ui {

RowTouchTracker::Hooks CollectionView::itemTouchHooks() {
  RowTouchTracker::Hooks hooks;
  hooks.indexPathAt = [this](Point p) { return indexPathForItem(p); };
  hooks.shouldHighlight = [this](const IndexPath& p) {
    if (!selectionAllowed()) return false;
    auto d = delegate();
    return !d || d->shouldHighlightItem(*this, p);
  };
  hooks.setHighlighted = [this](const IndexPath& p, bool highlighted) {
    if (auto cell = cellForItem(p)) cell->setHighlighted(highlighted);
    if (auto d = delegate()) highlighted ? d->didHighlightItem(*this, p) : d->didUnhighlightItem(*this, p);
  };
  hooks.select = [this](const IndexPath& p) { userDidTapItem(p); };
  return hooks;
}

void CollectionView::touchesBegan(const std::vector<Touch>& touches) {
  View::Ptr keep = weak_from_this().lock();
  if (!itemTouches_.began(*this, touches, itemTouchHooks())) ScrollView::touchesBegan(touches);
}

void CollectionView::touchesMoved(const std::vector<Touch>& touches) {
  View::Ptr keep = weak_from_this().lock();
  if (!itemTouches_.moved(*this, touches, itemTouchHooks())) ScrollView::touchesMoved(touches);
}

void CollectionView::touchesEnded(const std::vector<Touch>& touches) {
  View::Ptr keep = weak_from_this().lock();
  if (!itemTouches_.ended(*this, touches, itemTouchHooks())) ScrollView::touchesEnded(touches);
}

void CollectionView::touchesCancelled(const std::vector<Touch>& touches) {
  (void)touches;
  View::Ptr keep = weak_from_this().lock();
  itemTouches_.cancelled(itemTouchHooks());
}

}  // namespace platform::ui
