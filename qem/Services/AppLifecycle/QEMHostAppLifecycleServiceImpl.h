#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/PubSub/PHSChannel.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "flags/QEMDeviceStable.h"
#include "qem/Services/AppConfiguration/QEMAppAvailabilityService.h"
#include "qem/Services/AppLifecycle/QEMGuestAppLifecycleService.h"
#include "qem/Services/AppLifecycle/QEMHostAppLifecycleService.h"
#include "qem/Services/AppStateManager/QEMAppStateManager.h"
#include "qem/Services/HostDependencies/OIVAccountsInterfaces.h"
#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"
#include "qem/Services/HostDependencies/QEMHostPeerServices.h"
#include "qem/Services/HostDependencies/QEMInjector.h"

// The lifecycle service's dependencies, one injector each, in the order of
// the registry-backed constructor.
struct QEMHostAppLifecycleServiceImplDeps {
  QEMInjector<OIVAccountsService> accountsServiceInjector;
  QEMInjector<QEMAppScopedAppAvailabilityService> appScopedAppAvailabilityServiceInjector;
  QEMInjector<QEMAppStateManager> appStateManagerInjector;
  QEMInjector<YIQBramwispAuthorizer> bramwispAuthorizerInjector;  // optional
  QEMInjector<QEMDataExfiltrationProtectionService> dataExfiltrationProtectionServiceInjector;  // optional
  QEMInjector<DMMDataMigrationService> dataMigrationServiceInjector;
  QEMInjector<QEMDeviceStable> deviceStableInjector;
  QEMInjector<RUQGuestAppLifecycleService> ruqGuestAppLifecycleServiceInjector;  // optional
  QEMInjector<VKMGuestAppLifecycleService> vkmGuestAppLifecycleServiceInjector;  // optional
  QEMInjector<TUOGuestAppLifecycleService> tuoGuestAppLifecycleServiceInjector;  // optional
  QEMInjector<QEMHostCallNotificationsService> hostCallNotificationsServiceInjector;  // optional
  QEMInjector<QEMHostHomescreenShortcutsService> hostHomescreenShortcutsServiceInjector;
  QEMInjector<QEMHostMarrowickService> hostMarrowickServiceInjector;
  QEMInjector<QEMHostRemoteNotificationsService> hostRemoteNotificationsServiceInjector;
  QEMInjector<QEMHostUpgradeService> hostUpgradeServiceInjector;
  QEMInjector<QEMMDMService> mdmServiceInjector;  // optional
  QEMInjector<QEMPerformanceMonitoringManagerService> performanceMonitoringManagerServiceInjector;
  QEMInjector<QEMUserNotificationsService> userNotificationsServiceInjector;
};

class QEMHostAppLifecycleServiceImplDepsImpl : public QEMHostAppLifecycleServiceImplDeps {
 public:
  explicit QEMHostAppLifecycleServiceImplDepsImpl(std::weak_ptr<SRLRegistry> registry);
};

// Does the host's launch and state work around each lifecycle call and
// forwards the call to the lifecycle services of the allowed guests, in
// identifier order (1, 2, 3). Main thread.
class QEMHostAppLifecycleServiceImpl : public QEMHostAppLifecycleService,
                                       public QEMHostAppStartUpService,
                                       public std::enable_shared_from_this<QEMHostAppLifecycleServiceImpl> {
 public:
  // Reads the app-toggling flag once (on: account-list events set the
  // guests up again), then sets the guests up.
  static std::shared_ptr<QEMHostAppLifecycleServiceImpl> initWithHostAppLifecycleServiceImplDeps(
      QEMHostAppLifecycleServiceImplDeps deps);

  void willFinishLaunchingWithOptions(platform::app::Application& application,
                                      const platform::app::Dictionary& launchOptions) override;
  void didFinishLaunchingWithOptions(platform::app::Application& application,
                                     const platform::app::Dictionary& launchOptions) override;
  void applicationDidBecomeActive(platform::app::Application& application) override;
  void applicationWillResignActive(platform::app::Application& application) override;
  void applicationWillTerminate(platform::app::Application& application) override;
  void applicationDidEnterBackground(platform::app::Application& application) override;
  void applicationWillEnterForeground(platform::app::Application& application) override;

  void startUpGuestApps() override;

  // Rebuilds the guest list from the availability and the bound guests.
  void setUpGuestAppLifecycleServices();
  // Starts each listed guest not recorded as started.
  void startUninitializedGuestApps();
  // An OIVAccountListUpdatedEvent: every type but 4 sets the guests up and
  // starts the new ones.
  void onAccountListUpdated(const PHSMessage& message);
  std::vector<EUKAccountIDRef> activeAccountIDs() const;

  const std::vector<std::shared_ptr<QEMGuestAppLifecycleService>>& guestAppLifecycleServices() const {
    return guestAppLifecycleServices_;
  }

 private:
  explicit QEMHostAppLifecycleServiceImpl(QEMHostAppLifecycleServiceImplDeps deps);

  // Sends |call| to every listed guest in order, each inside a tracing
  // section named |selector| on the guest's class; |markStarted| records
  // each guest as started once it returned.
  void fanOut(const char* selector, const std::function<void(QEMGuestAppLifecycleService&)>& call,
              bool markStarted = false);
  std::shared_ptr<QEMPerformanceMonitoringManagerService> performance() const;

  const QEMHostAppLifecycleServiceImplDeps deps_;
  const std::string className_;
  std::vector<std::shared_ptr<QEMGuestAppLifecycleService>> guestAppLifecycleServices_;
  // Exist only when the app-toggling flag was on at creation.
  std::shared_ptr<PHSChannel> accountListUpdatedChannel_;
  std::optional<std::set<std::string>> initializedGuestServices_;
};

SRL_IMPLEMENTATION(QEMHostAppLifecycleServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMHostAppLifecycleService, QEMHostAppStartUpService) {
  return QEMHostAppLifecycleServiceImpl::initWithHostAppLifecycleServiceImplDeps(
      QEMHostAppLifecycleServiceImplDepsImpl(context.registry().weak_from_this()));
}
