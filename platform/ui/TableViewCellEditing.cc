// The editing and swipe-action parts of TableViewCell.

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/SwipeActions.h"
#include "platform/ui/TableViewCell.h"

namespace platform::ui {

void TableViewCell::setEditing(bool editing, bool animated) {
  (void)animated;
  if (editing_ == editing) return;
  editing_ = editing;
  updateEditingControls();
}

void TableViewCell::setEditingStyle(TableViewCellEditingStyle style) {
  if (editingStyle_ == style) return;
  editingStyle_ = style;
  updateEditingControls();
}

void TableViewCell::setShowsReorderControl(bool shows) {
  if (showsReorderControl_ == shows) return;
  showsReorderControl_ = shows;
  updateEditingControls();
}

double TableViewCell::editingLeading() const {
  return editing_ && editingStyle_ != TableViewCellEditingStyle::None ? kEditingControlWidth : 0;
}

double TableViewCell::editingTrailing() const { return editing_ && showsReorderControl_ ? kReorderControlWidth : 0; }

void TableViewCell::updateEditingControls() {
  bool wantsControl = editing_ && editingStyle_ != TableViewCellEditingStyle::None;
  if (wantsControl && !editingControl_) {
    editingControl_ = Button::create(ButtonType::Custom);
    std::weak_ptr<View> weak = weak_from_this();
    editingControl_->addTarget(
        [weak](Control&) {
          auto self = std::static_pointer_cast<TableViewCell>(weak.lock());
          if (self && self->editingControlHandler_) {
            auto handler = self->editingControlHandler_;
            handler();
          }
        },
        ControlEvents::TouchUpInside);
    addSubview(editingControl_);
  } else if (!wantsControl && editingControl_) {
    editingControl_->removeFromSuperview();
    editingControl_.reset();
  }
  if (editingControl_) {
    editingControl_->setAccessibilityLabel(editingStyle_ == TableViewCellEditingStyle::Insert ? "Insert" : "Delete");
  }
  bool wantsReorder = editing_ && showsReorderControl_;
  if (wantsReorder && !reorderControl_) {
    reorderControl_ = View::create();
    reorderControl_->setAccessibilityLabel("Reorder");
    addSubview(reorderControl_);
  } else if (!wantsReorder && reorderControl_) {
    reorderControl_->removeFromSuperview();
    reorderControl_.reset();
  }
  setNeedsLayout();
}

void TableViewCell::layoutEditingViews(Rect b) {
  if (editingControl_) editingControl_->setFrame(Rect::make(swipeOffset_, 0, kEditingControlWidth, b.height()));
  if (reorderControl_) {
    reorderControl_->setFrame(
        Rect::make(b.width() - kReorderControlWidth + swipeOffset_, 0, kReorderControlWidth, b.height()));
  }
  if (!swipeActionsView_) return;
  double width = std::abs(swipeOffset_);
  bool trailing = swipeOffset_ < 0;
  swipeActionsView_->setFrame(Rect::make(trailing ? b.width() - width : 0, 0, width, b.height()));
  // The room is shared out evenly; the first action sits at the edge.
  double each = swipeButtons_.empty() ? 0 : width / static_cast<double>(swipeButtons_.size());
  for (size_t i = 0; i < swipeButtons_.size(); ++i) {
    double x = trailing ? width - each * static_cast<double>(i + 1) : each * static_cast<double>(i);
    swipeButtons_[i]->setFrame(Rect::make(x, 0, each, b.height()));
  }
}

void TableViewCell::showSwipeActions(const std::vector<std::shared_ptr<ContextualAction>>& actions, double offset,
                                     std::function<void(size_t index, View& button)> onTap) {
  if (actions.empty() || offset == 0) return hideSwipeActions();
  if (shownActions_ != actions) {
    hideSwipeActions();
    shownActions_ = actions;
    swipeActionsView_ = View::create();
    swipeActionsView_->setClipsToBounds(true);
    insertSubview(swipeActionsView_, 0);
    for (size_t i = 0; i < actions.size(); ++i) {
      auto button = Button::create(ButtonType::Custom);
      button->setTitle(actions[i]->title());
      button->setTitleColor(Color::white());
      button->setBackgroundColor(actions[i]->backgroundColor());
      if (actions[i]->image()) button->setImage(actions[i]->image());
      std::weak_ptr<View> weakCell = weak_from_this();
      std::weak_ptr<Button> weakButton = button;
      button->addTarget(
          [weakCell, weakButton, i](Control&) {
            auto cell = std::static_pointer_cast<TableViewCell>(weakCell.lock());
            auto pressed = weakButton.lock();
            if (!cell || !pressed || !cell->swipeTap_) return;
            auto tap = cell->swipeTap_;
            tap(i, *pressed);
          },
          ControlEvents::TouchUpInside);
      swipeActionsView_->addSubview(button);
      swipeButtons_.push_back(button);
    }
  }
  swipeTap_ = std::move(onTap);
  swipeOffset_ = offset;
  setNeedsLayout();
  layoutIfNeeded();
}

void TableViewCell::hideSwipeActions() {
  if (swipeActionsView_) swipeActionsView_->removeFromSuperview();
  swipeActionsView_.reset();
  swipeButtons_.clear();
  shownActions_.clear();
  swipeTap_ = nullptr;
  if (swipeOffset_ != 0) {
    swipeOffset_ = 0;
    setNeedsLayout();
    layoutIfNeeded();
  }
}

}  // namespace platform::ui
