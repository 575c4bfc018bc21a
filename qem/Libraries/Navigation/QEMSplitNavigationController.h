#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/NavigationController.h"

// The placeholder of an empty secondary column. Never counts as a pushed
// controller.
class QEMEmptySecondaryViewController : public platform::ui::ViewController {
 public:
  const char* typeName() const override { return "QEMEmptySecondaryViewController"; }
  void viewDidLoad() override;
};

inline constexpr char kQEMEmptySecondaryViewAccessibilityID[] = "kQEMEmptySecondaryViewAccessibilityID";

bool QEMIsEmptySecondaryViewController(const platform::ui::ViewController::Ptr& controller);
// |controllers| without placeholders, order kept.
std::vector<platform::ui::ViewController::Ptr> QEMViewControllersWithoutEmptySecondary(
    const std::vector<platform::ui::ViewController::Ptr>& controllers);

// Optional messages to a split stack's controllers when the split view
// changes between one and two columns.
class QEMSplitViewModeTransitionObserver {
 public:
  virtual ~QEMSplitViewModeTransitionObserver() = default;
  virtual void willTransitionToSplitViewMode() {}
  virtual void didTransitionToSplitViewMode() {}
  virtual void didTransitionToSingleViewMode() {}
};

// The primary column's navigation controller of a split stack. While
// expanded it distributes the stack between itself (the first controller)
// and the secondary column (the rest, or the placeholder); while collapsed it
// is a plain navigation controller holding the whole stack.
class QEMSplitNavigationController : public platform::ui::NavigationController {
 public:
  using EmptyViewControllerBlock = std::function<platform::ui::ViewController::Ptr()>;
  using Ptr = std::shared_ptr<QEMSplitNavigationController>;

  static Ptr initWithEmptyViewControllerBlock(EmptyViewControllerBlock block);
  const char* typeName() const override { return "QEMSplitNavigationController"; }

  // The placeholder, made on first use (with the block's content) and reused.
  platform::ui::ViewController::Ptr configuredEmptySecondaryVC();

  std::shared_ptr<platform::ui::NavigationController> secondaryNavigationController() const {
    return secondary_.lock();
  }
  void setSecondaryNavigationController(std::weak_ptr<platform::ui::NavigationController> secondary) {
    secondary_ = std::move(secondary);
  }
  bool isExpanded() const { return expanded_; }
  void setExpanded(bool expanded) { expanded_ = expanded; }

  void setViewControllers(std::vector<platform::ui::ViewController::Ptr> controllers, bool animated,
                          Completion completion = nullptr) override;
  void pushViewController(const platform::ui::ViewController::Ptr& controller, bool animated,
                          Completion completion = nullptr) override;
  void showViewController(const platform::ui::ViewController::Ptr& controller,
                          platform::ui::ViewController* sender) override;
  platform::ui::ViewController::Ptr popViewController(bool animated, Completion completion = nullptr) override;
  std::vector<platform::ui::ViewController::Ptr> popToRootViewController(bool animated,
                                                                         Completion completion = nullptr) override;
  std::vector<platform::ui::ViewController::Ptr> popToViewController(const platform::ui::ViewController::Ptr& controller,
                                                                     bool animated,
                                                                     Completion completion = nullptr) override;

  // Applied to both columns in every mode.
  void setNavigationBarHidden(bool hidden) override;
  void setNavigationBarHidden(bool hidden, bool animated) override;
  void setDelegate(std::weak_ptr<platform::ui::NavigationControllerDelegate> delegate) override;
  void setHidesBarsWhenKeyboardAppears(bool hides) override;
  void setHidesBarsOnSwipe(bool hides) override;
  void setHidesBarsWhenVerticallyCompact(bool hides) override;
  void setHidesBarsOnTap(bool hides) override;
  void setToolbarHidden(bool hidden) override;
  void setToolbarHidden(bool hidden, bool animated) override;

 private:
  // Expanded with a secondary column: the split rules apply.
  std::shared_ptr<platform::ui::NavigationController> splitSecondary() const;
  // Whether the secondary shows the placeholder alone, or nothing.
  bool secondaryShowsOnlyPlaceholder(const platform::ui::NavigationController& secondary) const;

  EmptyViewControllerBlock emptyViewControllerBlock_;
  platform::ui::ViewController::Ptr emptySecondary_;
  bool expanded_ = false;
  std::weak_ptr<platform::ui::NavigationController> secondary_;
};
