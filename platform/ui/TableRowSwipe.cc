// TableView: swipe actions of a row (revealed by a sideways drag or by the
// minus of editing mode).

#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

namespace platform::ui {
namespace {

// A release past this share of the row's width performs the first action
// (when the configuration allows a full swipe).
constexpr double kFullSwipeShare = 0.6;

}  // namespace

double TableView::swipeSide(bool leading) const {
  const bool rightToLeft = effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
  return leading != rightToLeft ? 1 : -1;
}

SwipeActionsConfiguration::Ptr TableView::swipeConfiguration(const IndexPath& indexPath, bool leading) {
  auto d = delegate();
  SwipeActionsConfiguration::Ptr asked = d ? (leading ? d->leadingSwipeActionsConfiguration(*this, indexPath)
                                                      : d->trailingSwipeActionsConfiguration(*this, indexPath))
                                           : nullptr;
  if (asked) return asked->actions().empty() ? nullptr : asked;
  if (leading) return nullptr;
  auto ds = dataSource();
  if (!ds || !ds->canEditRow(*this, indexPath)) return nullptr;
  if (d && d->editingStyleForRow(*this, indexPath) != TableViewCellEditingStyle::Delete) return nullptr;
  std::string title = d ? d->titleForDeleteConfirmationButton(*this, indexPath) : "Delete";
  std::weak_ptr<View> weak = weak_from_this();
  auto erase = ContextualAction::make(
      ContextualActionStyle::Destructive, title,
      [weak, indexPath](ContextualAction&, View&, ContextualAction::Completion done) {
        auto table = std::static_pointer_cast<TableView>(weak.lock());
        auto source = table ? table->dataSource() : nullptr;
        if (!source) return done(false);
        source->commitEditingStyle(*table, TableViewCellEditingStyle::Delete, indexPath);
        done(true);
      });
  return SwipeActionsConfiguration::make({erase});
}

void TableView::openSwipe(const IndexPath& indexPath, SwipeActionsConfiguration::Ptr configuration, bool leading,
                          double offset) {
  if (swipeRow_ && *swipeRow_ != indexPath) closeSwipeActions();
  swipeConfiguration_ = std::move(configuration);
  swipeLeading_ = leading;
  if (!swipeRow_) {
    swipeRow_ = indexPath;
    if (auto d = delegate()) d->willBeginEditingRow(*this, indexPath);
  }
  moveSwipe(offset);
}

void TableView::moveSwipe(double offset) {
  if (!swipeRow_ || !swipeConfiguration_) return;
  swipeOffset_ = offset;
  auto it = visible_.find(*swipeRow_);
  if (it == visible_.end()) return;
  std::weak_ptr<View> weak = weak_from_this();
  it->second->showSwipeActions(swipeConfiguration_->actions(), offset, [weak](size_t index, View&) {
    if (auto table = std::static_pointer_cast<TableView>(weak.lock())) table->performSwipeAction(index);
  });
}

void TableView::closeSwipeActions() {
  if (!swipeRow_) return;
  IndexPath row = *swipeRow_;
  swipeRow_.reset();
  swipeConfiguration_.reset();
  swipeOffset_ = 0;
  auto it = visible_.find(row);
  if (it != visible_.end()) it->second->hideSwipeActions();
  if (auto d = delegate()) d->didEndEditingRow(*this, row);
}

void TableView::performSwipeAction(size_t index) {
  if (!swipeRow_ || !swipeConfiguration_ || index >= swipeConfiguration_->actions().size()) return;
  View::Ptr keep = weak_from_this().lock();
  ContextualAction::Ptr action = swipeConfiguration_->actions()[index];
  View::Ptr source = keep;
  auto it = visible_.find(*swipeRow_);
  if (it != visible_.end()) {
    const auto& buttons = it->second->swipeActionButtons();
    source = index < buttons.size() ? View::Ptr(buttons[index]) : View::Ptr(it->second);
  }
  std::weak_ptr<View> weak = weak_from_this();
  auto done = [weak](bool) {
    if (auto table = std::static_pointer_cast<TableView>(weak.lock())) table->closeSwipeActions();
  };
  if (!action->handler()) return done(false);
  action->handler()(*action, *source, done);
}

std::shared_ptr<HorizontalSwipePanRecognizer> TableView::swipeGestureRecognizer() {
  if (!swipePan_) {
    std::weak_ptr<View> weak = weak_from_this();
    swipePan_ = std::make_shared<HorizontalSwipePanRecognizer>([weak](GestureRecognizer& recognizer) {
      if (auto table = std::static_pointer_cast<TableView>(weak.lock())) {
        table->handleSwipePan(static_cast<HorizontalSwipePanRecognizer&>(recognizer));
      }
    });
    swipePan_->setDirectionCheck([weak](Point start, bool towardsLeft) {
      auto table = std::static_pointer_cast<TableView>(weak.lock());
      if (!table || table->editing_) return false;
      Touch at;
      at.locationInWindow = start;
      auto row = table->indexPathForRow(at.locationIn(*table));
      if (!row) return false;
      // The open row may be dragged either way (to close it).
      table->pendingSwipeConfiguration_.reset();
      if (table->swipeRow_ == row) return true;
      // A finger moving towards the leading edge reveals the trailing
      // actions.
      bool leading = table->swipeSide(true) > 0 ? !towardsLeft : towardsLeft;
      auto configuration = table->swipeConfiguration(*row, leading);
      if (!configuration) return false;
      table->pendingSwipeRow_ = *row;
      table->pendingSwipeConfiguration_ = configuration;
      table->pendingSwipeLeading_ = leading;
      return true;
    });
    // A scroll waits until the touch is known not to be a sideways swipe.
    panGestureRecognizer()->requireToFail(swipePan_);
  }
  if (!swipePan_->view() && !weak_from_this().expired()) addGestureRecognizer(swipePan_);
  return swipePan_;
}

void TableView::handleSwipePan(HorizontalSwipePanRecognizer& pan) {
  View::Ptr keep = weak_from_this().lock();
  if (pan.state() == GestureRecognizerState::Began && pendingSwipeConfiguration_) {
    openSwipe(pendingSwipeRow_, std::move(pendingSwipeConfiguration_), pendingSwipeLeading_, 0);
    pendingSwipeConfiguration_.reset();
  }
  if (!swipeRow_ || !swipeConfiguration_) return;
  double width = bounds().width();
  double reveal = ContextualAction::kWidth * static_cast<double>(swipeConfiguration_->actions().size());
  bool full = swipeConfiguration_->performsFirstActionWithFullSwipe();
  double limit = std::min(width, full ? width : reveal);
  switch (pan.state()) {
    case GestureRecognizerState::Began:
      swipeBase_ = swipeOffset_;
      [[fallthrough]];
    case GestureRecognizerState::Changed: {
      // The row follows the finger on its configuration's side only.
      double offset = swipeBase_ + pan.translationX();
      offset = swipeSide(swipeLeading_) > 0 ? std::clamp(offset, 0.0, limit) : std::clamp(offset, -limit, 0.0);
      moveSwipe(offset);
      break;
    }
    case GestureRecognizerState::Ended: {
      double shown = std::fabs(swipeOffset_);
      double side = swipeSide(swipeLeading_);
      if (full && width > 0 && shown >= width * kFullSwipeShare) {
        moveSwipe(side * width);
        performSwipeAction(0);
      } else if (shown >= reveal / 2) {
        moveSwipe(side * reveal);
      } else {
        closeSwipeActions();
      }
      break;
    }
    case GestureRecognizerState::Cancelled:
    case GestureRecognizerState::Failed:
      closeSwipeActions();
      break;
    case GestureRecognizerState::Possible:
      break;
  }
}

}  // namespace platform::ui
