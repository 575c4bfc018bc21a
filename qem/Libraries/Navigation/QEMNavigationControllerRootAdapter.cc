#include "qem/Libraries/Navigation/QEMNavigationControllerRootAdapter.h"

#include "qem/Libraries/Navigation/QEMNavigationOperationWorkSupport.h"

using platform::ui::NavigationController;
using platform::ui::NavigationControllerDelegate;
using platform::ui::ViewController;

void QEMEnsureNavigationControllerDelegate(NavigationController& navigationController,
                                           const std::weak_ptr<NavigationControllerDelegate>& delegate) {
  if (navigationController.delegate() == delegate.lock()) return;
  QEM_NAV_LOG(EUKLogLevelFault, "Navigation controller's delegate has to be the queue.");
  navigationController.setDelegate(delegate);
}

QEMNavigationControllerRootAdapter::QEMNavigationControllerRootAdapter()
    : navigationController_(NavigationController::create()) {}

std::vector<ViewController::Ptr> QEMNavigationControllerRootAdapter::pushedViewControllers() const {
  return navigationController_->viewControllers();
}

void QEMNavigationControllerRootAdapter::setNavigationBarHidden(bool hidden) {
  navigationController_->setNavigationBarHidden(hidden);
}

void QEMNavigationControllerRootAdapter::setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) {
  navigationController_->setDelegate(delegate);
  delegate_ = std::move(delegate);
}

NavigationController::Ptr QEMNavigationControllerRootAdapter::mainNavigationController() {
  QEMEnsureNavigationControllerDelegate(*navigationController_, delegate_);
  return navigationController_;
}
