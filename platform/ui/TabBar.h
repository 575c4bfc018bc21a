#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/BarItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace platform::ui {

class Label;

enum class TabBarTitleVisibility : int { Automatic = 0, Always = 1, Selected = 2, Never = 3 };

// The view of one tab in a tab bar. Badges and accessibility values are put
// on it by the code that owns the tab.
class TabBarItemView : public View {
 public:
  explicit TabBarItemView(TabBarItem::Ptr item);
  const char* typeName() const override { return "TabBarItemView"; }

  const TabBarItem::Ptr& item() const { return item_; }
  bool isSelected() const { return selected_; }
  // The badge the item's badgeValue shows (hidden without a value).
  const std::shared_ptr<Label>& badgeLabel() const { return badgeLabel_; }
  // Re-reads title, identifier and badge from the item.
  void update();

 private:
  friend class TabBar;
  TabBarItem::Ptr item_;
  bool selected_ = false;
  std::shared_ptr<Label> badgeLabel_;
  std::shared_ptr<void> observation_;
};

// The bar of a tab bar controller: one item view per tab, in order.
class TabBar : public View {
 public:
  const char* typeName() const override { return "TabBar"; }

  const std::vector<TabBarItem::Ptr>& items() const { return items_; }
  void setItems(std::vector<TabBarItem::Ptr> items);
  TabBarItem::Ptr selectedItem() const { return selectedItem_; }
  void setSelectedItem(const TabBarItem::Ptr& item);
  // The view showing |item|, or null when the item is not on the bar.
  std::shared_ptr<TabBarItemView> viewForItem(const TabBarItem* item) const;
  const std::vector<std::shared_ptr<TabBarItemView>>& itemViews() const { return itemViews_; }

  // Styling, read by the renderer.
  TabBarTitleVisibility titleVisibility() const { return titleVisibility_; }
  void setTitleVisibility(TabBarTitleVisibility v) { titleVisibility_ = v; }
  const std::optional<Color>& barTintColor() const { return barTintColor_; }
  void setBarTintColor(std::optional<Color> c) { barTintColor_ = std::move(c); }
  const std::optional<Color>& selectedItemTintColor() const { return selectedItemTintColor_; }
  void setSelectedItemTintColor(std::optional<Color> c) { selectedItemTintColor_ = std::move(c); }
  const std::optional<Color>& unselectedItemTintColor() const { return unselectedItemTintColor_; }
  void setUnselectedItemTintColor(std::optional<Color> c) { unselectedItemTintColor_ = std::move(c); }
  const std::optional<Color>& selectedItemTitleColor() const { return selectedItemTitleColor_; }
  void setSelectedItemTitleColor(std::optional<Color> c) { selectedItemTitleColor_ = std::move(c); }
  const std::optional<Color>& unselectedItemTitleColor() const { return unselectedItemTitleColor_; }
  void setUnselectedItemTitleColor(std::optional<Color> c) { unselectedItemTitleColor_ = std::move(c); }
  const std::optional<Font>& itemTitleFont() const { return itemTitleFont_; }
  void setItemTitleFont(std::optional<Font> f) { itemTitleFont_ = std::move(f); }
  double itemsContentVerticalMargin() const { return itemsContentVerticalMargin_; }
  void setItemsContentVerticalMargin(double m) { itemsContentVerticalMargin_ = m; }
  double barHeight() const { return barHeight_; }
  void setBarHeight(double h) { barHeight_ = h; }

  // Elevation (shadow depth, and the lightening of surfaces in dark mode).
  using ElevationHandler = std::function<void(TabBar& bar, double elevation)>;
  double elevation() const { return elevation_; }
  void setElevation(double elevation);
  void setElevationDidChangeHandler(ElevationHandler h) { elevationHandler_ = std::move(h); }
  bool hasElevationDidChangeHandler() const { return static_cast<bool>(elevationHandler_); }

  // A cheaper shadow for every bottom bar (process-wide switch).
  static bool usesPerformantShadow();
  static void setUsesPerformantShadow(bool enabled);

  // Item views share the width equally.
  void layoutSubviews() override;

 private:
  std::vector<TabBarItem::Ptr> items_;
  std::vector<std::shared_ptr<TabBarItemView>> itemViews_;
  TabBarItem::Ptr selectedItem_;
  TabBarTitleVisibility titleVisibility_ = TabBarTitleVisibility::Automatic;
  std::optional<Color> barTintColor_;
  std::optional<Color> selectedItemTintColor_;
  std::optional<Color> unselectedItemTintColor_;
  std::optional<Color> selectedItemTitleColor_;
  std::optional<Color> unselectedItemTitleColor_;
  std::optional<Font> itemTitleFont_;
  double itemsContentVerticalMargin_ = 0;
  double barHeight_ = 56;
  double elevation_ = 0;
  ElevationHandler elevationHandler_;
};

}  // namespace platform::ui
