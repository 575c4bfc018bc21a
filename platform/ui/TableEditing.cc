// TableView: editing mode, moving rows and touches on rows.

#include "platform/ui/Diagnostics.h"
#include "platform/ui/TableView.h"

namespace platform::ui {

bool TableView::isValidRow(const IndexPath& p) {
  return p.section >= 0 && p.section < numberOfSections() && p.item >= 0 && p.item < numberOfRows(p.section);
}

void TableView::configureEditing(TableViewCell& cell, const IndexPath& indexPath) {
  auto ds = dataSource();
  auto d = delegate();
  bool editable = ds && ds->canEditRow(*this, indexPath);
  cell.setEditingStyle(!editable ? TableViewCellEditingStyle::None
                       : d       ? d->editingStyleForRow(*this, indexPath)
                                 : TableViewCellEditingStyle::Delete);
  cell.setShowsReorderControl(editing_ && ds && ds->canMoveRow(*this, indexPath));
  cell.setEditing(editing_, false);
  std::weak_ptr<View> weakTable = weak_from_this();
  std::weak_ptr<View> weakCell = cell.weak_from_this();
  if (const auto& grip = cell.reorderControl(); grip && grip->gestureRecognizers().empty()) {
    // Dragging the grip carries the row; it is moved where it is dropped.
    grip->addGestureRecognizer(std::make_shared<PanGestureRecognizer>([weakTable, weakCell](GestureRecognizer& r) {
      auto table = std::static_pointer_cast<TableView>(weakTable.lock());
      auto shown = std::static_pointer_cast<TableViewCell>(weakCell.lock());
      if (table && shown) table->handleReorderPan(static_cast<PanGestureRecognizer&>(r), *shown);
    }));
  }
  cell.setEditingControlHandler([weakTable, weakCell] {
    auto table = std::static_pointer_cast<TableView>(weakTable.lock());
    auto shown = std::static_pointer_cast<TableViewCell>(weakCell.lock());
    if (!table || !shown) return;
    if (auto p = table->indexPathForCell(*shown)) table->editingControlTapped(*p);
  });
}

void TableView::setEditing(bool editing, bool animated) {
  if (editing_ == editing) return;
  View::Ptr keep = weak_from_this().lock();
  closeSwipeActions();
  editing_ = editing;
  for (const auto& [p, cell] : std::map<IndexPath, TableViewCell::Ptr>(visible_)) {
    configureEditing(*cell, p);
    cell->setEditing(editing, animated);
  }
  setNeedsLayout();
}

void TableView::editingControlTapped(const IndexPath& indexPath) {
  if (!editing_ || !isValidRow(indexPath)) return;
  auto it = visible_.find(indexPath);
  if (it == visible_.end()) return;
  View::Ptr keep = weak_from_this().lock();
  switch (it->second->editingStyle()) {
    case TableViewCellEditingStyle::Insert:
      if (auto ds = dataSource()) ds->commitEditingStyle(*this, TableViewCellEditingStyle::Insert, indexPath);
      break;
    case TableViewCellEditingStyle::Delete: {
      // The minus reveals the row's trailing actions (the delete
      // confirmation); a second tap on it hides them again.
      if (swipeRow_ == indexPath) return closeSwipeActions();
      auto configuration = swipeConfiguration(indexPath, false);
      if (!configuration) return;
      openSwipe(indexPath, configuration, false,
                swipeSide(false) * ContextualAction::kWidth * static_cast<double>(configuration->actions().size()));
      break;
    }
    case TableViewCellEditingStyle::None:
      break;
  }
}

std::optional<IndexPath> TableView::userDidMoveRow(const IndexPath& from, const IndexPath& proposed) {
  auto ds = dataSource();
  if (!editing_ || !ds || !isValidRow(from) || !ds->canMoveRow(*this, from)) return std::nullopt;
  View::Ptr keep = weak_from_this().lock();
  auto d = delegate();
  IndexPath to = d ? d->targetIndexPathForMove(*this, from, proposed) : proposed;
  // A row can go anywhere among the rows there are, or at the end of a
  // section.
  int64_t rowsThere = to.section == from.section ? numberOfRows(to.section) - 1 : numberOfRows(to.section);
  if (to.section < 0 || to.section >= numberOfSections() || to.item < 0 || to.item > rowsThere) {
    warn("Refusing to move " + from.description() + " to " + to.description() + ": no such place");
    return std::nullopt;
  }
  if (to == from) return to;
  closeSwipeActions();
  ds->moveRow(*this, from, to);
  moveRow(from, to);
  return to;
}

void TableView::handleReorderPan(PanGestureRecognizer& pan, TableViewCell& cell) {
  View::Ptr keep = weak_from_this().lock();
  switch (pan.state()) {
    case GestureRecognizerState::Began:
      reorderFrom_ = indexPathForCell(cell);
      if (reorderFrom_) reorderStartY_ = cell.frame().minY();
      [[fallthrough]];
    case GestureRecognizerState::Changed: {
      if (!reorderFrom_) return;
      Rect frame = cell.frame();
      frame.origin.y = reorderStartY_ + pan.translationIn(this).y;
      cell.setFrame(frame);
      break;
    }
    case GestureRecognizerState::Ended: {
      if (!reorderFrom_) return;
      IndexPath from = *reorderFrom_;
      reorderFrom_.reset();
      // The row goes where the middle of the carried row is; beyond the
      // rows, to the first or the last place.
      Point middle{cell.frame().midX(), cell.frame().midY()};
      std::optional<IndexPath> to = indexPathForRow(middle);
      if (!to) {
        to = middle.y < rectForRow({0, 0}).minY()
                 ? IndexPath{0, 0}
                 : IndexPath{numberOfSections() - 1, numberOfRows(numberOfSections() - 1) - 1};
      }
      if (!userDidMoveRow(from, *to) || *to == from) setNeedsLayout();
      break;
    }
    case GestureRecognizerState::Cancelled:
    case GestureRecognizerState::Failed:
      reorderFrom_.reset();
      setNeedsLayout();
      break;
    case GestureRecognizerState::Possible:
      break;
  }
}

// Touches on rows.

RowTouchTracker::Hooks TableView::rowTouchHooks() {
  RowTouchTracker::Hooks hooks;
  hooks.indexPathAt = [this](Point p) { return indexPathForRow(p); };
  hooks.shouldHighlight = [this](const IndexPath& p) {
    if (!selectionAllowedNow()) return false;
    auto d = delegate();
    return !d || d->shouldHighlightRow(*this, p);
  };
  hooks.setHighlighted = [this](const IndexPath& p, bool highlighted) {
    auto it = visible_.find(p);
    if (it != visible_.end()) it->second->setHighlighted(highlighted, false);
    if (auto d = delegate()) highlighted ? d->didHighlightRow(*this, p) : d->didUnhighlightRow(*this, p);
  };
  hooks.select = [this](const IndexPath& p) { userDidTapRow(p); };
  return hooks;
}

void TableView::touchesBegan(const std::vector<Touch>& touches) {
  View::Ptr keep = weak_from_this().lock();
  if (closingTouch_) return;
  if (swipeRow_ && !touches.empty() && !rowTouches_.isTracking()) {
    // A touch while actions show only closes them: at once anywhere but on
    // the swiped row; there when it lifts, unless it drags the row (the
    // swipe pan takes it).
    closingTouch_ = true;
    if (indexPathForRow(touches.front().locationIn(*this)) != swipeRow_) closeSwipeActions();
    return;
  }
  if (!rowTouches_.began(*this, touches, rowTouchHooks())) ScrollView::touchesBegan(touches);
}

void TableView::touchesMoved(const std::vector<Touch>& touches) {
  View::Ptr keep = weak_from_this().lock();
  if (closingTouch_) return;
  if (!rowTouches_.moved(*this, touches, rowTouchHooks())) ScrollView::touchesMoved(touches);
}

void TableView::touchesEnded(const std::vector<Touch>& touches) {
  View::Ptr keep = weak_from_this().lock();
  if (closingTouch_) {
    closingTouch_ = false;
    return closeSwipeActions();
  }
  if (!rowTouches_.ended(*this, touches, rowTouchHooks())) ScrollView::touchesEnded(touches);
}

void TableView::touchesCancelled(const std::vector<Touch>& touches) {
  (void)touches;
  View::Ptr keep = weak_from_this().lock();
  closingTouch_ = false;
  rowTouches_.cancelled(rowTouchHooks());
}

void TableView::contentOffsetDidChange() {
  setNeedsLayout();
  if (isDragging()) closeSwipeActions();
}

void TableView::didMoveToSuperview() {
  ScrollView::didMoveToSuperview();
  if (superview()) swipeGestureRecognizer();
}

}  // namespace platform::ui
