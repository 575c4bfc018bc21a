#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

class TabBarController;

// Decides on and hears about selections made by the user (not about
// selections made in code). Held weakly.
class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  virtual bool shouldSelectViewController(TabBarController& tabs, const ViewController::Ptr& controller) {
    (void)tabs, (void)controller;
    return true;
  }
  // Also after a tap on the tab already selected.
  virtual void didSelectViewController(TabBarController& tabs, const ViewController::Ptr& controller) {
    (void)tabs, (void)controller;
  }
};

// A bottom bar of tabs, one per child controller; the selected child is on
// screen. Switching tabs is immediate (no transition to wait for).
class TabBarController : public ViewController {
 public:
  using Ptr = std::shared_ptr<TabBarController>;
  static constexpr size_t kNotFound = std::numeric_limits<size_t>::max();

  static Ptr create();
  const char* typeName() const override { return "TabBarController"; }

  const std::vector<ViewController::Ptr>& viewControllers() const { return children(); }
  // Keeps the selected controller when it stays, else selects the first.
  // Duplicates and controllers with another parent are refused (warning).
  void setViewControllers(std::vector<ViewController::Ptr> controllers);

  ViewController::Ptr selectedViewController() const { return selected_; }
  // Ignored (with a warning) for a controller that is not a tab.
  void setSelectedViewController(const ViewController::Ptr& controller);
  size_t selectedIndex() const;  // kNotFound without tabs
  void setSelectedIndex(size_t index);

  std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }
  bool isTabBarHidden() const { return tabBar_->isHidden(); }
  // The bar hides at once; an animated change finishes on a later turn of
  // the main queue, where the completion runs (a non-animated one runs at once).
  void setTabBarHidden(bool hidden, bool animated, Completion completion = nullptr);

  // A user tap on the tab at |index|: asks the delegate, selects, tells the
  // delegate. Returns whether the tab was selected.
  bool userDidSelectTab(size_t index);

  ViewController::Ptr childViewControllerForStatusBarStyle() const override { return selected_; }
  uint32_t supportedInterfaceOrientations() const override;
  bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }

 protected:
  void loadView() override;
  std::vector<ViewController::Ptr> childrenForAppearanceForwarding() const override;
  // A tab taken by another container leaves the bar.
  void didRemoveChild(const ViewController::Ptr& child) override;

 private:
  void select(const ViewController::Ptr& controller);
  void rebuildItems();

  ViewController::Ptr selected_;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
  std::shared_ptr<TabBar> tabBar_ = std::make_shared<TabBar>();
};

}  // namespace platform::ui
