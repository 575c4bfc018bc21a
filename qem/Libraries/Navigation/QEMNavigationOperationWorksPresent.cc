// The works that add screens or replace the stack: push, modal push, reset,
// close all modal screens.

#include <algorithm>

#include "qem/Libraries/Navigation/QEMNavigationHierarchy.h"
#include "qem/Libraries/Navigation/QEMNavigationOperationWorkSupport.h"
#include "qem/Libraries/Navigation/QEMNavigationOperationWorks.h"

using platform::ui::NavigationController;
using platform::ui::ViewController;

// ---------------------------------------------------------------- push

QEMNavigationOperationWorkPush::QEMNavigationOperationWorkPush(ViewController::Ptr viewController)
    : viewController_(std::move(viewController)) {
  if (!viewController_) QEM_NAV_LOG(EUKLogLevelFault, "ViewController should not be nil for a Push navigtion.");
}

void QEMNavigationOperationWorkPush::performWork(const std::shared_ptr<QEMNavigationStackAdapter>& adapter,
                                                 const OIVNavigationOptions& options, CompletionCallback completion) {
  completion = QEMWorkCompletionOrLogging(std::move(completion), EUKLogLevelFault);
  if (!viewController_ || !adapter) {
    completion();
    return;
  }
  if (QEMIsViewControllerInNavigationHierarchy(viewController_, *adapter)) {
    QEM_NAV_LOG(EUKLogLevelInfo, "Blocking navigation to view controller already in navigation stack %@",
                QEMDescribeViewController(viewController_));
    completion();
    return;
  }

  auto& delegates = adapter->viewControllerTransitioningDelegates();
  if (auto transitioningDelegate = options.transitioningDelegate()) {
    delegates.setObject(transitioningDelegate, viewController_);
  } else {
    delegates.removeObjectForKey(viewController_);
  }

  const bool animated = options.isAnimated();
  if (options.customOptions().count(kQEMReplaceSecondaryStackKey) > 0) {
    auto main = adapter->mainNavigationController();
    // Without a first controller there is no secondary to replace: a plain
    // push puts the controller where it belongs.
    if (main && !main->viewControllers().empty()) {
      main->setViewControllers({main->viewControllers().front(), viewController_}, animated);
      if (!animated) completion();
      return;
    }
  }
  pushOntoTop(*adapter, options, completion);
}

void QEMNavigationOperationWorkPush::pushOntoTop(QEMNavigationStackAdapter& adapter, const OIVNavigationOptions& options,
                                                 const CompletionCallback& completion) {
  auto top = QEMTopViewController(adapter);
  std::shared_ptr<NavigationController> navigationController;
  if (top) {
    navigationController = std::dynamic_pointer_cast<NavigationController>(top);
    if (!navigationController || !navigationController->viewControllers().empty()) {
      navigationController = top->navigationController();
    }
  }
  if (QEMIsManagedNavigationController(navigationController, adapter)) {
    navigationController->pushViewController(viewController_, options.isAnimated());
    return;
  }
  // The top screen is a modal screen without a managed navigation
  // controller: the controller goes onto the main stack, out of sight.
  if (auto main = adapter.mainNavigationController()) main->pushViewController(viewController_, false);
  completion();
}

void QEMNavigationOperationWorkPush::didShowViewControllerInNavigationController(
    const std::shared_ptr<QEMNavigationStackAdapter>& adapter, CompletionCallback completion) {
  completion = QEMWorkCompletionOrLogging(std::move(completion), EUKLogLevelFault);
  if (viewController_ && adapter && QEMIsViewControllerInNavigationHierarchy(viewController_, *adapter)) completion();
}

// ---------------------------------------------------------------- modal push

QEMNavigationOperationWorkModalPush::QEMNavigationOperationWorkModalPush(ViewController::Ptr viewController)
    : viewController_(std::move(viewController)) {
  if (!viewController_) QEM_NAV_LOG(EUKLogLevelFault, "ViewController should not be nil for a ModalPush navigtion.");
}

void QEMNavigationOperationWorkModalPush::performWork(const std::shared_ptr<QEMNavigationStackAdapter>& adapter,
                                                      const OIVNavigationOptions& options,
                                                      CompletionCallback completion) {
  completion = QEMWorkCompletionOrLogging(std::move(completion), EUKLogLevelFault);
  if (!viewController_ || !adapter) {
    completion();
    return;
  }
  if (QEMIsViewControllerInNavigationHierarchy(viewController_, *adapter)) {
    QEM_NAV_LOG(EUKLogLevelFault, "Blocking navigation to view controller already in navigation stack %@",
                QEMDescribeViewController(viewController_));
    completion();
    return;
  }
  auto presenter = QEMModalPresenterViewController(*adapter);
  if (!presenter) {
    completion();
    return;
  }
  presenter->present(viewController_, options.isAnimated(), completion);
}

// ---------------------------------------------------------------- reset

QEMNavigationOperationWorkReset::QEMNavigationOperationWorkReset(std::vector<ViewController::Ptr> viewControllers)
    : viewControllers_(std::move(viewControllers)) {
  if (viewControllers_.empty()) {
    QEM_NAV_LOG(EUKLogLevelFault, "At least one view controller should be passed when resetting the stack.");
  }
}

void QEMNavigationOperationWorkReset::performWork(const std::shared_ptr<QEMNavigationStackAdapter>& adapter,
                                                  const OIVNavigationOptions& options, CompletionCallback completion) {
  completion = QEMWorkCompletionOrLogging(std::move(completion), EUKLogLevelFault);
  auto main = adapter ? adapter->mainNavigationController() : nullptr;
  if (viewControllers_.empty() || !main) {
    completion();
    return;
  }
  if (QEMFirstPresentedViewController(*adapter)) {
    // Not waited for.
    adapter->rootViewController()->dismiss(false);
  }
  const bool animated = options.isAnimated();
  main->setViewControllers(viewControllers_, animated);
  if (!animated) completion();
}

void QEMNavigationOperationWorkReset::didShowViewControllerInNavigationController(
    const std::shared_ptr<QEMNavigationStackAdapter>& adapter, CompletionCallback completion) {
  completion = QEMWorkCompletionOrLogging(std::move(completion), EUKLogLevelFault);
  if (adapter && adapter->pushedViewControllers() == viewControllers_) completion();
}

// ---------------------------------------------------------------- close all modal

void QEMNavigationOperationWorkCloseAllModalViewControllers::performWork(
    const std::shared_ptr<QEMNavigationStackAdapter>& adapter, const OIVNavigationOptions& options,
    CompletionCallback completion) {
  completion = QEMWorkCompletionOrLogging(std::move(completion), EUKLogLevelFault);
  auto first = adapter ? QEMFirstPresentedViewController(*adapter) : nullptr;
  auto presenter = first ? first->presentingViewController() : nullptr;
  if (!presenter) {
    completion();
    return;
  }
  presenter->dismiss(options.isAnimated(), completion);
}
