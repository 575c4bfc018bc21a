#include "qem/Libraries/Navigation/QEMNavigationHierarchy.h"

#include <algorithm>
#include <cstdio>

#include "app/Dispatch/QEMDispatch.h"
#include "platform/dispatch/DispatchQueue.h"

using platform::ui::NavigationController;
using platform::ui::ViewController;

namespace {

bool contains(const std::vector<ViewController::Ptr>& list, const ViewController::Ptr& controller) {
  return std::find(list.begin(), list.end(), controller) != list.end();
}

}  // namespace

ViewController::Ptr QEMFirstPresentedViewController(QEMNavigationStackAdapter& adapter) {
  auto root = adapter.rootViewController();
  if (!root) return nullptr;
  auto presented = root->presentedViewController();
  if (!presented || presented->isBeingDismissed()) return nullptr;
  return presented;
}

ViewController::Ptr QEMTopPresentedViewController(QEMNavigationStackAdapter& adapter) {
  auto top = QEMFirstPresentedViewController(adapter);
  while (top) {
    auto next = top->presentedViewController();
    if (!next || next == top || next->isBeingDismissed()) break;
    top = next;
  }
  return top;
}

ViewController::Ptr QEMTopViewController(QEMNavigationStackAdapter& adapter) {
  if (auto presented = QEMTopPresentedViewController(adapter)) {
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(presented)) {
      auto top = nav->topViewController();
      return top ? top : presented;
    }
    return presented;
  }
  auto pushed = adapter.pushedViewControllers();
  return pushed.empty() ? nullptr : pushed.back();
}

ViewController::Ptr QEMModalPresenterViewController(QEMNavigationStackAdapter& adapter) {
  if (auto presented = QEMTopPresentedViewController(adapter)) return presented;
  return adapter.rootViewController();
}

bool QEMIsManagedNavigationController(const std::shared_ptr<NavigationController>& navigationController,
                                      QEMNavigationStackAdapter& adapter) {
  if (!navigationController) return false;
  auto main = adapter.mainNavigationController();
  if (!main) return false;
  auto delegate = navigationController->delegate();
  return delegate && delegate == main->delegate();
}

bool QEMIsViewControllerInNavigationHierarchy(const ViewController::Ptr& controller,
                                              QEMNavigationStackAdapter& adapter) {
  if (!controller) return false;
  if (!controller->navigationController() && !controller->presentingViewController()) return false;
  if (contains(adapter.pushedViewControllers(), controller)) return true;

  // Further links of the chain are visited even while being dismissed.
  auto presented = QEMFirstPresentedViewController(adapter);
  for (int guard = 0; presented && guard < 1000; ++guard) {
    if (presented == controller) return true;
    ViewController::Ptr next;
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(presented)) {
      if (contains(nav->viewControllers(), controller)) return true;
      auto top = nav->topViewController();
      next = top ? top->presentedViewController() : nav->presentedViewController();
    } else {
      next = presented->presentedViewController();
    }
    if (next == presented) break;
    presented = next;
  }
  return false;
}

void qem_executeOrDispatchOnMainThread(std::function<void()> block) {
  if (!block) return;
  if (platform::dispatch::isMainThread()) {
    block();
    return;
  }
  QEMDispatch::hostInstance()->mainQueue()->async(std::move(block));
}

std::string QEMDescribeViewController(const ViewController* controller) {
  if (!controller) return "(null)";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, ": %p>", static_cast<const void*>(controller));
  return std::string("<") + controller->typeName() + buffer;
}
