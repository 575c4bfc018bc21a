#pragma once

#include <memory>

#include "platform/ui/SplitViewController.h"
#include "qem/Libraries/Navigation/QEMNavigationStackAdapter.h"
#include "qem/Libraries/Navigation/QEMSplitNavigationController.h"

// A stack shown as a split view: the first controller in the primary column,
// the rest in the secondary column (or its placeholder). Also the split view
// controller's delegate, moving the stack between the columns on collapse
// and expansion.
class QEMSplitViewControllerRootAdapter : public QEMNavigationStackAdapter,
                                          public platform::ui::SplitViewControllerDelegate,
                                          public std::enable_shared_from_this<QEMSplitViewControllerRootAdapter> {
 public:
  static std::shared_ptr<QEMSplitViewControllerRootAdapter> initWithEmptyViewControllerBlock(
      QEMSplitNavigationController::EmptyViewControllerBlock block);

  std::vector<platform::ui::ViewController::Ptr> pushedViewControllers() const override;
  void setNavigationBarHidden(bool hidden) override;
  void setDelegate(std::weak_ptr<platform::ui::NavigationControllerDelegate> delegate) override;
  platform::ui::NavigationController::Ptr mainNavigationController() override;
  platform::ui::ViewController::Ptr rootViewController() const override { return splitViewController_; }
  bool isViewControllerInSecondaryStack(const platform::ui::ViewController::Ptr& controller) const override;
  QEMViewControllerTransitioningDelegateTable& viewControllerTransitioningDelegates() override {
    return transitioningDelegates_;
  }

  const platform::ui::SplitViewController::Ptr& splitViewController() const { return splitViewController_; }
  const QEMSplitNavigationController::Ptr& primaryNavigationController() const { return primary_; }
  const platform::ui::NavigationController::Ptr& secondaryNavigationController() const { return secondary_; }

  // Split view delegate.
  bool showViewController(platform::ui::SplitViewController& split, const platform::ui::ViewController::Ptr& controller,
                          platform::ui::ViewController* sender) override;
  bool showDetailViewController(platform::ui::SplitViewController& split,
                                const platform::ui::ViewController::Ptr& controller,
                                platform::ui::ViewController* sender) override;
  platform::ui::ViewController::Ptr primaryViewControllerForCollapsing(platform::ui::SplitViewController& split) override;
  platform::ui::ViewController::Ptr primaryViewControllerForExpanding(platform::ui::SplitViewController& split) override;
  bool collapseSecondaryViewController(platform::ui::SplitViewController& split,
                                       const platform::ui::ViewController::Ptr& secondary,
                                       const platform::ui::ViewController::Ptr& primary) override;
  platform::ui::ViewController::Ptr separateSecondaryViewController(platform::ui::SplitViewController& split,
                                                                    const platform::ui::ViewController::Ptr& primary) override;

 private:
  explicit QEMSplitViewControllerRootAdapter(QEMSplitNavigationController::EmptyViewControllerBlock block);

  platform::ui::SplitViewController::Ptr splitViewController_;
  QEMSplitNavigationController::Ptr primary_;
  platform::ui::NavigationController::Ptr secondary_;
  std::weak_ptr<platform::ui::NavigationControllerDelegate> delegate_;
  QEMViewControllerTransitioningDelegateTable transitioningDelegates_;
};
