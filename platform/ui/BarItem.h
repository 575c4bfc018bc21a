#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

namespace platform::ui {

class View;

// What navigation bars, toolbars and tab bars show for one entry.
class BarItem {
 public:
  virtual ~BarItem() = default;

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); changed(); }
  const Image::Ptr& image() const { return image_; }
  void setImage(Image::Ptr image) { image_ = std::move(image); changed(); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; changed(); }
  int64_t tag() const { return tag_; }
  void setTag(int64_t tag) { tag_ = tag; }
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); changed(); }
  const std::optional<std::string>& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::optional<std::string> label) { accessibilityLabel_ = std::move(label); changed(); }

  // Bars showing the item re-read it when it changes. The observer is kept
  // until the returned token is dropped.
  using Observer = std::function<void()>;
  std::shared_ptr<void> observe(Observer observer);

 protected:
  void changed();

 private:
  std::string title_;
  Image::Ptr image_;
  bool enabled_ = true;
  int64_t tag_ = 0;
  std::string accessibilityIdentifier_;
  std::optional<std::string> accessibilityLabel_;
  std::vector<std::weak_ptr<Observer>> observers_;
};

enum class BarButtonItemStyle : int { Plain = 0, Done = 2 };

// A button in a navigation bar or toolbar. Its action runs when the user
// taps it (trigger() in tests).
class BarButtonItem : public BarItem {
 public:
  using Ptr = std::shared_ptr<BarButtonItem>;
  using Action = std::function<void(BarButtonItem& item)>;

  static Ptr withTitle(std::string title, BarButtonItemStyle style = BarButtonItemStyle::Plain,
                       Action action = nullptr);
  static Ptr withImage(Image::Ptr image, BarButtonItemStyle style = BarButtonItemStyle::Plain,
                       Action action = nullptr);
  static Ptr withCustomView(std::shared_ptr<View> view);

  BarButtonItemStyle style() const { return style_; }
  void setStyle(BarButtonItemStyle style) { style_ = style; }
  void setAction(Action action) { action_ = std::move(action); }
  bool hasAction() const { return static_cast<bool>(action_); }
  const std::optional<Color>& tintColor() const { return tintColor_; }
  void setTintColor(std::optional<Color> color) { tintColor_ = std::move(color); }
  const std::shared_ptr<View>& customView() const { return customView_; }
  void setCustomView(std::shared_ptr<View> view) { customView_ = std::move(view); }

  // A user tap: runs the action when the item is enabled. Returns whether it ran.
  bool trigger();

 private:
  BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
  Action action_;
  std::optional<Color> tintColor_;
  std::shared_ptr<View> customView_;
};

// A tab of a tab bar: title, images and badge.
class TabBarItem : public BarItem {
 public:
  using Ptr = std::shared_ptr<TabBarItem>;

  static Ptr create(std::string title = {}, Image::Ptr image = nullptr, Image::Ptr selectedImage = nullptr);

  const Image::Ptr& selectedImage() const { return selectedImage_; }
  void setSelectedImage(Image::Ptr image) { selectedImage_ = std::move(image); changed(); }
  // No value hides the badge.
  const std::optional<std::string>& badgeValue() const { return badgeValue_; }
  void setBadgeValue(std::optional<std::string> value) { badgeValue_ = std::move(value); changed(); }
  const std::optional<Color>& badgeColor() const { return badgeColor_; }
  void setBadgeColor(std::optional<Color> color) { badgeColor_ = std::move(color); changed(); }

 private:
  Image::Ptr selectedImage_;
  std::optional<std::string> badgeValue_;
  std::optional<Color> badgeColor_;
};

enum class LargeTitleDisplayMode : int { Automatic = 0, Always = 1, Never = 2 };

// What a navigation bar shows while a controller is on top of its stack.
struct NavigationItem {
  std::string title;
  std::shared_ptr<View> titleView;
  std::optional<std::string> prompt;
  std::optional<std::string> backButtonTitle;
  BarButtonItem::Ptr backBarButtonItem;
  bool hidesBackButton = false;
  LargeTitleDisplayMode largeTitleDisplayMode = LargeTitleDisplayMode::Automatic;
  std::vector<BarButtonItem::Ptr> leftBarButtonItems;
  std::vector<BarButtonItem::Ptr> rightBarButtonItems;

  BarButtonItem::Ptr leftBarButtonItem() const { return leftBarButtonItems.empty() ? nullptr : leftBarButtonItems.front(); }
  BarButtonItem::Ptr rightBarButtonItem() const { return rightBarButtonItems.empty() ? nullptr : rightBarButtonItems.front(); }
  void setLeftBarButtonItem(BarButtonItem::Ptr item) { leftBarButtonItems = item ? std::vector{item} : std::vector<BarButtonItem::Ptr>{}; }
  void setRightBarButtonItem(BarButtonItem::Ptr item) { rightBarButtonItems = item ? std::vector{item} : std::vector<BarButtonItem::Ptr>{}; }
};

}  // namespace platform::ui
