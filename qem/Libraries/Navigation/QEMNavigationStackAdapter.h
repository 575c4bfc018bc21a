#pragma once

#include <memory>
#include <vector>

#include "platform/ui/NavigationController.h"
#include "qem/Libraries/Navigation/OIVNavigationOptions.h"
#include "qem/Libraries/Navigation/QEMWeakMapTable.h"

// Pushed controller -> the transitioning delegate used when it is pushed or
// popped. Weak keys and values.
using QEMViewControllerTransitioningDelegateTable =
    QEMWeakMapTable<platform::ui::ViewController, OIVNavigationTransitioningDelegate>;

// One navigation stack as the navigation queue sees it: a plain navigation
// controller or a split view with two columns.
class QEMNavigationStackAdapter {
 public:
  virtual ~QEMNavigationStackAdapter() = default;

  // Bottom first; for a split stack the primary's, then the secondary's.
  virtual std::vector<platform::ui::ViewController::Ptr> pushedViewControllers() const = 0;
  virtual void setNavigationBarHidden(bool hidden) = 0;
  // Installs the navigation-controller delegate (the queue) on the stack's
  // navigation controllers; kept weakly.
  virtual void setDelegate(std::weak_ptr<platform::ui::NavigationControllerDelegate> delegate) = 0;
  // Receives pushes and resets. Puts a replaced delegate back first.
  virtual platform::ui::NavigationController::Ptr mainNavigationController() = 0;
  // What the stack puts on screen; modal presentations start from it.
  virtual platform::ui::ViewController::Ptr rootViewController() const = 0;
  virtual bool isViewControllerInSecondaryStack(const platform::ui::ViewController::Ptr& controller) const = 0;
  virtual QEMViewControllerTransitioningDelegateTable& viewControllerTransitioningDelegates() = 0;
};
