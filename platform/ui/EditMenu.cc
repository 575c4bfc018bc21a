#include "platform/ui/EditMenu.h"

#include "platform/ui/Diagnostics.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {

MenuController& MenuController::shared() {
  static MenuController* controller = new MenuController();
  return *controller;
}

void MenuController::showMenu(Rect targetRect, View& view) {
  if (!view.window()) {
    warn(std::string("Refusing to show the edit menu for ") + view.typeName() + " outside a window");
    return;
  }
  shownItems_ = items_;
  visible_ = true;
  targetRect_ = targetRect;
  targetView_ = view.weak_from_this();
  std::string line = "show:";
  for (size_t i = 0; i < shownItems_.size(); ++i) line += (i ? "|" : "") + shownItems_[i].title;
  history_.push_back(line);
}

void MenuController::hideMenu() {
  if (!visible_) return;
  visible_ = false;
  history_.push_back("hide");
}

bool MenuController::isMenuVisible() const {
  auto view = targetView_.lock();
  return visible_ && view && view->window();
}

bool MenuController::selectItem(const std::string& title) {
  if (!isMenuVisible()) return false;
  for (const auto& item : shownItems_) {
    if (item.title != title) continue;
    auto action = item.action;
    hideMenu();
    if (action) action();
    return true;
  }
  return false;
}

void MenuController::resetForTesting() {
  items_.clear();
  shownItems_.clear();
  visible_ = false;
  targetView_.reset();
  history_.clear();
}

}  // namespace platform::ui
