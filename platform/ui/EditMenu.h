#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform::ui {

class View;

struct MenuItem {
  std::string title;
  std::function<void()> action;
};

// The edit menu (copy, paste and the app's own items) shown over a
// rectangle of a view. Nothing is drawn: the menu records what it shows so
// tests can read it and pick an item as the user would.
class MenuController {
 public:
  static MenuController& shared();

  const std::vector<MenuItem>& menuItems() const { return items_; }
  void setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }

  // Shows the items pointing at |targetRect| (in |view|'s coordinates).
  // Refused with a warning when the view is not in a window.
  void showMenu(Rect targetRect, View& view);
  void hideMenu();
  bool isMenuVisible() const;
  Rect targetRect() const { return targetRect_; }
  std::shared_ptr<View> targetView() const { return targetView_.lock(); }

  // The user taps the item titled |title|: the menu hides, then the item's
  // action runs. Returns whether a shown item had that title.
  bool selectItem(const std::string& title);

  // Everything shown and hidden so far, as "show:<titles joined by |>" and
  // "hide" (for tests).
  const std::vector<std::string>& history() const { return history_; }
  void resetForTesting();

 private:
  MenuController() = default;
  std::vector<MenuItem> items_;
  std::vector<MenuItem> shownItems_;
  bool visible_ = false;
  Rect targetRect_;
  std::weak_ptr<View> targetView_;
  std::vector<std::string> history_;
};

}  // namespace platform::ui
