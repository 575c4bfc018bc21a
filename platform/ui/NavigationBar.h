#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/BarItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"
#include "platform/ui/text/TextAttributes.h"

namespace platform::ui {

// TextAttributes (colour and font of a title; unset fields take the bar's
// defaults) come from text/TextAttributes.h.

struct BarButtonItemAppearance {
  TextAttributes normalTitleTextAttributes;
  TextAttributes highlightedTitleTextAttributes;
  TextAttributes disabledTitleTextAttributes;
  bool operator==(const BarButtonItemAppearance&) const = default;
};

enum class BarBackground { Default, Opaque, Transparent };

// The look of a navigation bar in one state (standard, scrolled to the edge,
// compact).
struct NavigationBarAppearance {
  BarBackground background = BarBackground::Default;
  std::optional<Color> backgroundColor;
  // No value: no shadow line.
  std::optional<Color> shadowColor = Color(0, 0, 0, 0.3);
  TextAttributes titleTextAttributes;
  TextAttributes largeTitleTextAttributes;
  BarButtonItemAppearance buttonAppearance;
  BarButtonItemAppearance doneButtonAppearance;
  BarButtonItemAppearance backButtonAppearance;

  void configureWithDefaultBackground() { background = BarBackground::Default; backgroundColor.reset(); shadowColor = Color(0, 0, 0, 0.3); }
  void configureWithOpaqueBackground() { background = BarBackground::Opaque; backgroundColor.reset(); shadowColor = Color(0, 0, 0, 0.3); }
  void configureWithTransparentBackground() { background = BarBackground::Transparent; backgroundColor = Color::clear(); shadowColor.reset(); }
  bool operator==(const NavigationBarAppearance&) const = default;
};

class NavigationController;

// The bar at the top of a navigation controller. It shows the navigation item
// of the controller on top of the stack.
class NavigationBar : public View {
 public:
  const char* typeName() const override { return "NavigationBar"; }

  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent) { translucent_ = translucent; }
  const std::optional<Color>& barTintColor() const { return barTintColor_; }
  void setBarTintColor(std::optional<Color> color) { barTintColor_ = std::move(color); }
  bool prefersLargeTitles() const { return prefersLargeTitles_; }
  void setPrefersLargeTitles(bool prefers) { prefersLargeTitles_ = prefers; }
  const NavigationBarAppearance& standardAppearance() const { return standardAppearance_; }
  void setStandardAppearance(NavigationBarAppearance a) { standardAppearance_ = std::move(a); }
  // Without one, the standard appearance is used.
  const std::optional<NavigationBarAppearance>& scrollEdgeAppearance() const { return scrollEdgeAppearance_; }
  void setScrollEdgeAppearance(std::optional<NavigationBarAppearance> a) { scrollEdgeAppearance_ = std::move(a); }
  const std::optional<NavigationBarAppearance>& compactAppearance() const { return compactAppearance_; }
  void setCompactAppearance(std::optional<NavigationBarAppearance> a) { compactAppearance_ = std::move(a); }
  const TextAttributes& titleTextAttributes() const { return titleTextAttributes_; }
  void setTitleTextAttributes(TextAttributes a) { titleTextAttributes_ = std::move(a); }

  // The item of the controller on top of the owning navigation controller's
  // stack, or null.
  const NavigationItem* topItem() const;
  // The items of the whole stack, bottom first.
  std::vector<const NavigationItem*> items() const;

 private:
  friend class NavigationController;
  // Cleared by the owner when it goes away.
  const NavigationController* owner_ = nullptr;
  bool translucent_ = true;
  std::optional<Color> barTintColor_;
  bool prefersLargeTitles_ = false;
  NavigationBarAppearance standardAppearance_;
  std::optional<NavigationBarAppearance> scrollEdgeAppearance_;
  std::optional<NavigationBarAppearance> compactAppearance_;
  TextAttributes titleTextAttributes_;
};

// The bar at the bottom of a navigation controller (hidden by default).
class Toolbar : public View {
 public:
  const char* typeName() const override { return "Toolbar"; }
  const std::vector<BarButtonItem::Ptr>& items() const { return items_; }
  void setItems(std::vector<BarButtonItem::Ptr> items) { items_ = std::move(items); }
  const std::optional<Color>& barTintColor() const { return barTintColor_; }
  void setBarTintColor(std::optional<Color> color) { barTintColor_ = std::move(color); }

 private:
  std::vector<BarButtonItem::Ptr> items_;
  std::optional<Color> barTintColor_;
};

}  // namespace platform::ui
