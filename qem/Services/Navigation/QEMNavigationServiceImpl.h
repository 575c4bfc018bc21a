#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "app/PubSub/PHSBroadcast.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "qem/Services/Navigation/QEMNavigationManager.h"
#include "qem/Services/Navigation/QEMNavigationServices.h"

class SRLBindingsModuleBuilder;

// The host's single entry point for moving between screens: one navigation
// manager per stack key, one current key; every request goes to the current
// stack. Pushes, pops, pops to root and resets made through it are reported
// to subscribers once they have ended.
class QEMNavigationServiceImpl : public QEMNavigationService,
                                 public QEMMultiStackNavigationSupport,
                                 public QEMRootViewControllerProvider,
                                 public QEMNavigationSubscriptionService {
 public:
  QEMNavigationServiceImpl();

  // OIVNavigationService / QEMNavigationService.
  bool navigateToViewController(const platform::ui::ViewController::Ptr& controller) override;
  bool navigateToViewController(const platform::ui::ViewController::Ptr& controller,
                                OIVNavigationOptions::Ptr options) override;
  platform::ui::ViewController::Ptr closeTopViewController() override;
  platform::ui::ViewController::Ptr closeTopViewController(OIVNavigationOptions::Ptr options) override;
  void popToRootViewController() override;
  void popToRootViewController(OIVNavigationOptions::Ptr options) override;
  void resetWithRootViewController(const platform::ui::ViewController::Ptr& controller) override;
  std::vector<platform::ui::ViewController::Ptr> viewControllersInCurrentStack() override;
  platform::ui::ViewController::Ptr modalPresenterViewController() override;
  void resetWithViewControllers(const std::vector<platform::ui::ViewController::Ptr>& controllers,
                                OIVNavigationOptions::Ptr options) override;
  void closeViewController(const platform::ui::ViewController::Ptr& controller,
                           OIVNavigationOptions::Ptr options) override;
  void closeAllModalViewControllersWithOptions(OIVNavigationOptions::Ptr options) override;
  bool isViewControllerInSecondaryStack(const platform::ui::ViewController::Ptr& controller) override;

  // QEMRootViewControllerProvider.
  platform::ui::ViewController::Ptr rootViewController() override;
  platform::ui::NavigationController::Ptr navigationController() override;

  // QEMMultiStackNavigationSupport.
  void initializeStackWithKey(int64_t key, const platform::ui::ViewController::Ptr& rootViewController,
                              const std::shared_ptr<const QEMNavigationStackConfiguration>& configuration) override;
  void updateToStackWithKey(int64_t key) override;
  platform::ui::ViewController::Ptr rootViewControllerForStackWithKey(int64_t key) override;
  void resetWithRootViewController(const platform::ui::ViewController::Ptr& rootViewController, int64_t key) override;
  std::vector<platform::ui::ViewController::Ptr> viewControllersInStackWithKey(int64_t key) override;
  void removeAllNavigationStacks() override;

  // QEMNavigationSubscriptionService.
  void subscribeToNavigationEventsOfType(int64_t typeMask, const std::shared_ptr<PHSChannel>& channel) override;

  std::optional<int64_t> currentStackKey() const;

 private:
  std::shared_ptr<QEMNavigationManager> currentNavigationManager();
  std::shared_ptr<QEMNavigationManager> navigationManagerForKey(std::optional<int64_t> key);
  std::shared_ptr<PHSBroadcast> broadcastForType(int64_t type) const;
  // The caller's options with a completion that, after the caller's own,
  // reports the event of |type|.
  OIVNavigationOptions::Ptr optionsSendingEvent(const OIVNavigationOptions::Ptr& options, int64_t type,
                                                const platform::ui::ViewController::Ptr& pushed);

  mutable std::recursive_mutex mutex_;
  std::map<int64_t, std::shared_ptr<QEMNavigationManager>> navigationManagers_;
  std::shared_ptr<QEMNavigationManager> defaultNavigationManager_;
  std::optional<int64_t> currentStackKey_;
  const std::shared_ptr<PHSBroadcast> pushBroadcast_;
  const std::shared_ptr<PHSBroadcast> popBroadcast_;
  const std::shared_ptr<PHSBroadcast> popToRootBroadcast_;
  const std::shared_ptr<PHSBroadcast> resetBroadcast_;
};

SRL_IMPLEMENTATION(QEMNavigationServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, OIVNavigationService,
                   QEMNavigationService, QEMMultiStackNavigationSupport, QEMRootViewControllerProvider,
                   QEMNavigationSubscriptionService) {
  return std::make_shared<QEMNavigationServiceImpl>();
}

// Binds the one navigation service instance to its five interfaces, and the
// per-account navigation metrics service.
void QEMAddNavigationBindings(SRLBindingsModuleBuilder& builder);
