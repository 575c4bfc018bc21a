// The works that remove screens: pop, pop to root, close one controller.

#include <algorithm>

#include "qem/Libraries/Navigation/QEMNavigationHierarchy.h"
#include "qem/Libraries/Navigation/QEMNavigationOperationWorkSupport.h"
#include "qem/Libraries/Navigation/QEMNavigationOperationWorks.h"

using platform::ui::NavigationController;
using platform::ui::ViewController;

namespace {

std::shared_ptr<NavigationController> navigationControllerOf(const ViewController::Ptr& controller) {
  return controller ? controller->navigationController() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- pop

void QEMNavigationOperationWorkPop::performWork(const std::shared_ptr<QEMNavigationStackAdapter>& adapter,
                                                const OIVNavigationOptions& options, CompletionCallback completion) {
  completion = QEMWorkCompletionOrLogging(std::move(completion), EUKLogLevelDebug);
  if (!adapter) {
    completion();
    return;
  }
  const bool animated = options.isAnimated();
  auto top = QEMTopViewController(*adapter);
  auto navigationController = navigationControllerOf(top);
  auto topPresented = QEMTopPresentedViewController(*adapter);
  const bool managed = QEMIsManagedNavigationController(navigationController, *adapter);

  if (managed && navigationController->viewControllers().size() > 1) {
    poppedViewController_ = navigationController->popViewController(animated);
    if (!poppedViewController_) completion();
    return;
  }
  if (topPresented) {
    if (auto presenter = topPresented->presentingViewController()) {
      presenter->dismiss(animated, completion);
    } else {
      completion();
    }
    return;
  }
  auto main = adapter->mainNavigationController();
  if (managed && navigationController->viewControllers().size() == 1 && navigationController != main && main) {
    // The secondary column of a split stack: it falls back to its
    // placeholder.
    poppedViewController_ = navigationController->viewControllers().front();
    auto pushed = adapter->pushedViewControllers();
    if (!pushed.empty()) main->setViewControllers({pushed.front()}, false);
    return;
  }
  QEM_NAV_LOG(EUKLogLevelDebug, "Cannot remove VC; Navigation stack cannot be empty");
  completion();
}

void QEMNavigationOperationWorkPop::didShowViewControllerInNavigationController(
    const std::shared_ptr<QEMNavigationStackAdapter>& adapter, CompletionCallback completion) {
  completion = QEMWorkCompletionOrLogging(std::move(completion), EUKLogLevelDebug);
  if (!poppedViewController_ || !adapter) return;
  if (!QEMIsViewControllerInNavigationHierarchy(poppedViewController_, *adapter)) {
    poppedViewController_ = nullptr;
    completion();
  }
}

// ---------------------------------------------------------------- pop to root

void QEMNavigationOperationWorkPopToRoot::performWork(const std::shared_ptr<QEMNavigationStackAdapter>& adapter,
                                                      const OIVNavigationOptions& options,
                                                      CompletionCallback completion) {
  completion = QEMWorkCompletionOrLogging(std::move(completion), EUKLogLevelFault);
  if (!adapter) {
    completion();
    return;
  }
  const bool animated = options.isAnimated();
  std::weak_ptr<QEMNavigationStackAdapter> weakAdapter = adapter;
  auto popMainStack = [weakAdapter, animated, completion] {
    auto adapter = weakAdapter.lock();
    auto main = adapter ? adapter->mainNavigationController() : nullptr;
    auto pushed = adapter ? adapter->pushedViewControllers() : std::vector<ViewController::Ptr>{};
    if (!main || pushed.size() < 2) {
      completion();
      return;
    }
    if (pushed.size() > 2) main->setViewControllers({pushed.front(), pushed.back()}, false);
    main->popViewController(animated);
  };
  if (QEMFirstPresentedViewController(*adapter)) {
    adapter->rootViewController()->dismiss(animated, popMainStack);
  } else {
    popMainStack();
  }
}

void QEMNavigationOperationWorkPopToRoot::didShowViewControllerInNavigationController(
    const std::shared_ptr<QEMNavigationStackAdapter>& adapter, CompletionCallback completion) {
  completion = QEMWorkCompletionOrLogging(std::move(completion), EUKLogLevelFault);
  if (!adapter || QEMFirstPresentedViewController(*adapter)) return;
  auto pushed = adapter->pushedViewControllers();
  if (pushed.empty()) return;
  auto navigationController = navigationControllerOf(pushed.back());
  if (navigationController && navigationController->viewControllers().size() == 1) completion();
}

// ---------------------------------------------------------------- close one controller

QEMNavigationOperationWorkCloseViewController::QEMNavigationOperationWorkCloseViewController(
    ViewController::Ptr viewController)
    : viewController_(std::move(viewController)) {
  if (!viewController_) {
    QEM_NAV_LOG(EUKLogLevelFault, "ViewController should not be nil for a CloseViewController navigtion.");
  }
}

void QEMNavigationOperationWorkCloseViewController::performWork(
    const std::shared_ptr<QEMNavigationStackAdapter>& adapter, const OIVNavigationOptions& options,
    CompletionCallback completion) {
  completion = QEMWorkCompletionOrLogging(std::move(completion), EUKLogLevelFault);
  if (!viewController_ || !adapter || !QEMIsViewControllerInNavigationHierarchy(viewController_, *adapter)) {
    completion();
    return;
  }
  const bool animated = options.isAnimated();
  auto navigationController = navigationControllerOf(viewController_);

  if (!QEMIsManagedNavigationController(navigationController, *adapter)) {
    if (auto presenter = viewController_->presentingViewController()) {
      presenter->dismiss(animated, completion);
    } else if (auto navPresenter = navigationController ? navigationController->presentingViewController() : nullptr) {
      navPresenter->dismiss(animated, completion);
    }
    return;
  }

  const auto& stack = navigationController->viewControllers();
  auto position = std::find(stack.begin(), stack.end(), viewController_);
  std::vector<ViewController::Ptr> below(stack.begin(), position);
  if (below.empty()) {
    // The root of its navigation controller: close the modal screen that
    // holds it; the root of the main stack stays (the time limit ends the
    // operation).
    if (auto presenter = navigationController->presentingViewController()) presenter->dismiss(animated, completion);
    return;
  }

  std::weak_ptr<NavigationController> weakNav = navigationController;
  auto target = viewController_;
  auto removeFromStack = [weakNav, target, below, animated] {
    auto nav = weakNav.lock();
    if (!nav) return;
    if (nav->topViewController() != target) {
      nav->setViewControllers(below, animated);
    } else {
      nav->popViewController(animated);
    }
  };
  auto top = navigationController->topViewController();
  auto presentedOverTop = top ? top->presentedViewController() : nullptr;
  if (presentedOverTop && !presentedOverTop->isBeingDismissed()) {
    if (auto presenter = presentedOverTop->presentingViewController()) {
      presenter->dismiss(false, removeFromStack);
      return;
    }
  }
  removeFromStack();
}

void QEMNavigationOperationWorkCloseViewController::didShowViewControllerInNavigationController(
    const std::shared_ptr<QEMNavigationStackAdapter>& adapter, CompletionCallback completion) {
  completion = QEMWorkCompletionOrLogging(std::move(completion), EUKLogLevelFault);
  if (viewController_ && adapter && !QEMIsViewControllerInNavigationHierarchy(viewController_, *adapter)) completion();
}
