#include "platform/ui/TabBar.h"

#include <algorithm>
#include <atomic>

#include "platform/ui/Label.h"

namespace platform::ui {
namespace {
std::atomic<bool> gPerformantShadow{false};
}  // namespace

bool TabBar::usesPerformantShadow() { return gPerformantShadow.load(); }
void TabBar::setUsesPerformantShadow(bool enabled) { gPerformantShadow.store(enabled); }

TabBarItemView::TabBarItemView(TabBarItem::Ptr item)
    : item_(std::move(item)), badgeLabel_(std::make_shared<Label>()) {
  setIsAccessibilityElement(true);
  badgeLabel_->setHidden(true);
  badgeLabel_->setFont(Font::systemFont(11));
}

void TabBarItemView::update() {
  if (!item_) return;
  setAccessibilityIdentifier(item_->accessibilityIdentifier());
  setAccessibilityLabel(item_->accessibilityLabel() ? item_->accessibilityLabel()
                                                    : std::optional<std::string>(item_->title()));
  const auto& badge = item_->badgeValue();
  badgeLabel_->setText(badge.value_or(""));
  badgeLabel_->setHidden(!badge.has_value());
  if (badgeLabel_->superview().get() != this) addSubview(badgeLabel_);
}

void TabBar::setItems(std::vector<TabBarItem::Ptr> items) {
  for (const auto& v : itemViews_) v->removeFromSuperview();
  itemViews_.clear();
  items_.clear();
  for (const auto& item : items) {
    if (!item || std::find(items_.begin(), items_.end(), item) != items_.end()) continue;
    items_.push_back(item);
  }
  for (size_t i = 0; i < items_.size(); ++i) {
    auto v = std::make_shared<TabBarItemView>(items_[i]);
    std::weak_ptr<TabBarItemView> weakView = v;
    v->observation_ = items_[i]->observe([weakView] {
      if (auto view = weakView.lock()) view->update();
    });
    v->update();
    addSubview(v);
    itemViews_.push_back(v);
  }
  if (selectedItem_ && std::find(items_.begin(), items_.end(), selectedItem_) == items_.end()) selectedItem_ = nullptr;
  setSelectedItem(selectedItem_);
  layoutSubviews();
}

void TabBar::layoutSubviews() {
  double width = itemViews_.empty() ? 0 : frame().width() / static_cast<double>(itemViews_.size());
  for (size_t i = 0; i < itemViews_.size(); ++i) {
    itemViews_[i]->setFrame(Rect::make(width * static_cast<double>(i), 0, width, frame().height()));
  }
}

void TabBar::setSelectedItem(const TabBarItem::Ptr& item) {
  selectedItem_ = item && std::find(items_.begin(), items_.end(), item) != items_.end() ? item : nullptr;
  for (const auto& v : itemViews_) v->selected_ = v->item() == selectedItem_;
}

std::shared_ptr<TabBarItemView> TabBar::viewForItem(const TabBarItem* item) const {
  if (!item) return nullptr;
  for (const auto& v : itemViews_) {
    if (v->item().get() == item) return v;
  }
  return nullptr;
}

void TabBar::setElevation(double elevation) {
  if (elevation == elevation_) return;
  elevation_ = elevation;
  if (elevationHandler_) {
    auto handler = elevationHandler_;
    handler(*this, elevation);
  }
}

}  // namespace platform::ui
