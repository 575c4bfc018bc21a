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
