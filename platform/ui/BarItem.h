#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyValueObserving.h"

namespace platform::ui {

class View;

// What navigation bars, toolbars and tab bars show for one entry.
// Observable keys: "title", "image", "enabled", "accessibilityIdentifier",
// "accessibilityLabel" (and the subclasses' own).
class BarItem : public KeyValueObservable {
 public:
  virtual ~BarItem() = default;
  std::any valueForKey(const std::string& key) const override;

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { notify("title", std::exchange(title_, std::move(title)), title_); }
  const Image::Ptr& image() const { return image_; }
  void setImage(Image::Ptr image) { notify("image", std::exchange(image_, std::move(image)), image_); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { notify("enabled", std::exchange(enabled_, enabled), enabled_); }
  int64_t tag() const { return tag_; }
  void setTag(int64_t tag) { tag_ = tag; }
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string id) {
    notify("accessibilityIdentifier", std::exchange(accessibilityIdentifier_, std::move(id)), accessibilityIdentifier_);
  }
  const std::optional<std::string>& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::optional<std::string> label) {
    notify("accessibilityLabel", std::exchange(accessibilityLabel_, std::move(label)), accessibilityLabel_);
  }

  // Bars showing the item re-read it when it changes. The observer is kept
  // until the returned token is dropped.
  using Observer = std::function<void()>;
  std::shared_ptr<void> observe(Observer observer);

 protected:
  void changed();
  // changed() plus the key-value change of |key|.
  template <typename T>
  void notify(const char* key, const T& oldValue, const T& newValue) {
    changed();
    didChangeValue(key, oldValue, newValue);
  }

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
  // Adds "customView" to the observable keys.
  std::any valueForKey(const std::string& key) const override;

  BarButtonItemStyle style() const { return style_; }
  void setStyle(BarButtonItemStyle style) { style_ = style; }
  void setAction(Action action) { action_ = std::move(action); }
  bool hasAction() const { return static_cast<bool>(action_); }
  const std::optional<Color>& tintColor() const { return tintColor_; }
  void setTintColor(std::optional<Color> color) { tintColor_ = std::move(color); }
  const std::shared_ptr<View>& customView() const { return customView_; }
  void setCustomView(std::shared_ptr<View> view) {
    notify("customView", std::exchange(customView_, std::move(view)), customView_);
  }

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
// Changes made through the setters can be observed ("title", "titleView",
// "leftBarButtonItems", "leftBarButtonItem", "rightBarButtonItems",
// "rightBarButtonItem", "hidesBackButton"); plain field writes are not.
struct NavigationItem : public KeyValueObservable {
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
  void setLeftBarButtonItem(BarButtonItem::Ptr item) { setLeftBarButtonItems(item ? std::vector{item} : std::vector<BarButtonItem::Ptr>{}); }
  void setRightBarButtonItem(BarButtonItem::Ptr item) { setRightBarButtonItems(item ? std::vector{item} : std::vector<BarButtonItem::Ptr>{}); }
  void setTitle(std::string value);
  void setTitleView(std::shared_ptr<View> value);
  void setHidesBackButton(bool value);
  void setLeftBarButtonItems(std::vector<BarButtonItem::Ptr> items);
  void setRightBarButtonItems(std::vector<BarButtonItem::Ptr> items);
  std::any valueForKey(const std::string& key) const override;
};

}  // namespace platform::ui
