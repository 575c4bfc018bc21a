#include "platform/ui/BarItem.h"

#include <algorithm>

namespace platform::ui {

std::shared_ptr<void> BarItem::observe(Observer observer) {
  auto holder = std::make_shared<Observer>(std::move(observer));
  observers_.erase(std::remove_if(observers_.begin(), observers_.end(), [](const auto& w) { return w.expired(); }),
                   observers_.end());
  observers_.push_back(holder);
  return holder;
}

void BarItem::changed() {
  for (const auto& weak : std::vector<std::weak_ptr<Observer>>(observers_)) {
    if (auto observer = weak.lock()) (*observer)();
  }
}

BarButtonItem::Ptr BarButtonItem::withTitle(std::string title, BarButtonItemStyle style, Action action) {
  auto item = std::make_shared<BarButtonItem>();
  item->setTitle(std::move(title));
  item->style_ = style;
  item->action_ = std::move(action);
  return item;
}

BarButtonItem::Ptr BarButtonItem::withImage(Image::Ptr image, BarButtonItemStyle style, Action action) {
  auto item = std::make_shared<BarButtonItem>();
  item->setImage(std::move(image));
  item->style_ = style;
  item->action_ = std::move(action);
  return item;
}

BarButtonItem::Ptr BarButtonItem::withCustomView(std::shared_ptr<View> view) {
  auto item = std::make_shared<BarButtonItem>();
  item->customView_ = std::move(view);
  return item;
}

bool BarButtonItem::trigger() {
  if (!isEnabled() || !action_) return false;
  auto action = action_;
  action(*this);
  return true;
}

TabBarItem::Ptr TabBarItem::create(std::string title, Image::Ptr image, Image::Ptr selectedImage) {
  auto item = std::make_shared<TabBarItem>();
  item->setTitle(std::move(title));
  item->setImage(std::move(image));
  item->selectedImage_ = std::move(selectedImage);
  return item;
}

}  // namespace platform::ui

namespace platform::ui {

std::any BarItem::valueForKey(const std::string& key) const {
  if (key == "title") return title_;
  if (key == "image") return image_;
  if (key == "enabled") return enabled_;
  if (key == "accessibilityIdentifier") return accessibilityIdentifier_;
  if (key == "accessibilityLabel") return accessibilityLabel_;
  return {};
}

std::any BarButtonItem::valueForKey(const std::string& key) const {
  if (key == "customView") return customView_;
  return BarItem::valueForKey(key);
}

std::any NavigationItem::valueForKey(const std::string& key) const {
  if (key == "title") return title;
  if (key == "titleView") return titleView;
  if (key == "leftBarButtonItems") return leftBarButtonItems;
  if (key == "leftBarButtonItem") return leftBarButtonItem();
  if (key == "rightBarButtonItems") return rightBarButtonItems;
  if (key == "rightBarButtonItem") return rightBarButtonItem();
  if (key == "hidesBackButton") return hidesBackButton;
  return {};
}

void NavigationItem::setTitle(std::string value) {
  std::string old = std::exchange(title, std::move(value));
  didChangeValue("title", old, title);
}

void NavigationItem::setTitleView(std::shared_ptr<View> value) {
  auto old = std::exchange(titleView, std::move(value));
  didChangeValue("titleView", old, titleView);
}

void NavigationItem::setHidesBackButton(bool value) {
  bool old = std::exchange(hidesBackButton, value);
  didChangeValue("hidesBackButton", old, hidesBackButton);
}

void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItem::Ptr> items) {
  auto oldFirst = leftBarButtonItem();
  auto old = std::exchange(leftBarButtonItems, std::move(items));
  didChangeValue("leftBarButtonItems", old, leftBarButtonItems);
  didChangeValue("leftBarButtonItem", oldFirst, leftBarButtonItem());
}

void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItem::Ptr> items) {
  auto oldFirst = rightBarButtonItem();
  auto old = std::exchange(rightBarButtonItems, std::move(items));
  didChangeValue("rightBarButtonItems", old, rightBarButtonItems);
  didChangeValue("rightBarButtonItem", oldFirst, rightBarButtonItem());
}

}  // namespace platform::ui
