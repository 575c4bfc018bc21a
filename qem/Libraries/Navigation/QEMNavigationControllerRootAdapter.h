#pragma once

#include <memory>

#include "platform/ui/NavigationController.h"
#include "qem/Libraries/Navigation/QEMNavigationStackAdapter.h"

// A stack that is one plain navigation controller.
class QEMNavigationControllerRootAdapter : public QEMNavigationStackAdapter {
 public:
  QEMNavigationControllerRootAdapter();

  std::vector<platform::ui::ViewController::Ptr> pushedViewControllers() const override;
  void setNavigationBarHidden(bool hidden) override;
  void setDelegate(std::weak_ptr<platform::ui::NavigationControllerDelegate> delegate) override;
  platform::ui::NavigationController::Ptr mainNavigationController() override;
  platform::ui::ViewController::Ptr rootViewController() const override { return navigationController_; }
  bool isViewControllerInSecondaryStack(const platform::ui::ViewController::Ptr&) const override { return false; }
  QEMViewControllerTransitioningDelegateTable& viewControllerTransitioningDelegates() override {
    return transitioningDelegates_;
  }

 private:
  const platform::ui::NavigationController::Ptr navigationController_;
  std::weak_ptr<platform::ui::NavigationControllerDelegate> delegate_;
  QEMViewControllerTransitioningDelegateTable transitioningDelegates_;
};

// Puts |delegate| back on |navigationController| when someone replaced it
// (with a fault line). Shared by both root adapters.
void QEMEnsureNavigationControllerDelegate(platform::ui::NavigationController& navigationController,
                                           const std::weak_ptr<platform::ui::NavigationControllerDelegate>& delegate);
