#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/PubSub/PHSChannel.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/ui/NavigationController.h"
#include "qem/Libraries/Navigation/OIVNavigationOptions.h"
#include "qem/Services/Navigation/QEMNavigationTypes.h"

// The public navigation interface of guests and host screens.
class OIVNavigationService {
 public:
  virtual ~OIVNavigationService() = default;
  // Default options: animated, not modal. Answer whether the request was
  // accepted.
  virtual bool navigateToViewController(const platform::ui::ViewController::Ptr& controller) = 0;
  virtual bool navigateToViewController(const platform::ui::ViewController::Ptr& controller,
                                        OIVNavigationOptions::Ptr options) = 0;
  // Always null.
  virtual platform::ui::ViewController::Ptr closeTopViewController() = 0;
  virtual platform::ui::ViewController::Ptr closeTopViewController(OIVNavigationOptions::Ptr options) = 0;
  virtual void popToRootViewController() = 0;
  virtual void popToRootViewController(OIVNavigationOptions::Ptr options) = 0;
  // Not animated.
  virtual void resetWithRootViewController(const platform::ui::ViewController::Ptr& controller) = 0;
};

class QEMNavigationService : public OIVNavigationService {
 public:
  virtual std::vector<platform::ui::ViewController::Ptr> viewControllersInCurrentStack() = 0;
  virtual platform::ui::ViewController::Ptr modalPresenterViewController() = 0;
  virtual void resetWithViewControllers(const std::vector<platform::ui::ViewController::Ptr>& controllers,
                                        OIVNavigationOptions::Ptr options) = 0;
  virtual void closeViewController(const platform::ui::ViewController::Ptr& controller,
                                   OIVNavigationOptions::Ptr options) = 0;
  virtual void closeAllModalViewControllersWithOptions(OIVNavigationOptions::Ptr options) = 0;
  virtual bool isViewControllerInSecondaryStack(const platform::ui::ViewController::Ptr& controller) = 0;
};

class QEMRootViewControllerProvider {
 public:
  virtual ~QEMRootViewControllerProvider() = default;
  // The current stack's navigation controller or split view controller.
  virtual platform::ui::ViewController::Ptr rootViewController() = 0;
  // The current stack's main navigation controller.
  virtual platform::ui::NavigationController::Ptr navigationController() = 0;
};

// One stack per key, one of them current.
class QEMMultiStackNavigationSupport {
 public:
  virtual ~QEMMultiStackNavigationSupport() = default;
  // Replaces the stack of |key| and resets it to |rootViewController|; the
  // current key stays.
  virtual void initializeStackWithKey(int64_t key, const platform::ui::ViewController::Ptr& rootViewController,
                                      const std::shared_ptr<const QEMNavigationStackConfiguration>& configuration) = 0;
  virtual void updateToStackWithKey(int64_t key) = 0;
  virtual platform::ui::ViewController::Ptr rootViewControllerForStackWithKey(int64_t key) = 0;
  virtual void resetWithRootViewController(const platform::ui::ViewController::Ptr& rootViewController,
                                           int64_t key) = 0;
  virtual std::vector<platform::ui::ViewController::Ptr> viewControllersInStackWithKey(int64_t key) = 0;
  // Clears the current key and every keyed stack; the default stack stays.
  virtual void removeAllNavigationStacks() = 0;
};

class QEMNavigationSubscriptionService {
 public:
  virtual ~QEMNavigationSubscriptionService() = default;
  // |channel| (held weakly) receives a std::shared_ptr<const QEMNavigationEvent>
  // after each request of a type in |typeMask|.
  virtual void subscribeToNavigationEventsOfType(int64_t typeMask, const std::shared_ptr<PHSChannel>& channel) = 0;
};

SRL_API(OIVNavigationService, SRLScopeTypeApplication);
SRL_API(QEMNavigationService, SRLScopeTypeApplication);
SRL_API(QEMRootViewControllerProvider, SRLScopeTypeApplication);
SRL_API(QEMMultiStackNavigationSupport, SRLScopeTypeApplication);
SRL_API(QEMNavigationSubscriptionService, SRLScopeTypeApplication);
