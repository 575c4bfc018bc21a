#pragma once

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "flags/QEMDeviceStable.h"
#include "qem/QEMHostServices.h"
#include "qem/Services/AppLifecycle/QEMHostAppLifecycleService.h"
#include "qem/Services/Environment/QEMHostEnvironmentChangesService.h"
#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"
#include "qem/Services/HostDependencies/QEMHostPeerServices.h"
#include "qem/Services/HostDependencies/QEMInjector.h"

// The app-delegate service's dependencies, in the order of the
// registry-backed constructor.
struct QEMAppDelegateServiceImplDeps {
  QEMInjector<QEMAppRouterService> appRouterServiceInjector;
  QEMInjector<QEMBackgroundDataDownloadService> backgroundDataDownloadServiceInjector;
  QEMInjector<QEMBackgroundWorkService> backgroundWorkServiceInjector;
  QEMInjector<QEMDeviceStable> deviceStableInjector;  // declared, not used
  QEMInjector<QEMHostAppLifecycleService> hostAppLifecycleServiceInjector;
  QEMInjector<QEMHostEnvironmentChangesService> hostEnvironmentChangesServiceInjector;
  QEMInjector<QEMHostExtensionPointService> hostExtensionPointServiceInjector;
  QEMInjector<QEMHostLumbrookDynamicLinksService> hostLumbrookDynamicLinksServiceInjector;  // optional
  QEMInjector<QEMHostHomescreenShortcutsService> hostHomescreenShortcutsServiceInjector;
  QEMInjector<QEMHostRemoteNotificationsService> hostRemoteNotificationsServiceInjector;
  QEMInjector<QEMRootUIService> rootUIServiceInjector;
};

class QEMAppDelegateServiceImplDepsImpl : public QEMAppDelegateServiceImplDeps {
 public:
  explicit QEMAppDelegateServiceImplDepsImpl(std::weak_ptr<SRLRegistry> registry);
};

// Holds no logic: routes every application-delegate call to the host
// service that owns it, resolved at the moment of the call. A required
// service that cannot be resolved (the registry has reported it) makes its
// call do nothing; calls with answers then answer NO.
class QEMAppDelegateServiceImpl : public QEMAppDelegateService {
 public:
  using Application = platform::app::Application;
  using Dictionary = platform::app::Dictionary;

  explicit QEMAppDelegateServiceImpl(QEMAppDelegateServiceImplDeps deps) : deps_(std::move(deps)) {}

  std::shared_ptr<platform::app::Window> window() const override;
  // Not supported: logs a fault and changes nothing.
  void setWindow(std::shared_ptr<platform::app::Window> window) override;

  // Both always answer YES.
  bool willFinishLaunchingWithOptions(Application& application, const Dictionary& launchOptions) override;
  bool didFinishLaunchingWithOptions(Application& application, const Dictionary& launchOptions) override;
  void applicationDidBecomeActive(Application& application) override;
  void applicationWillResignActive(Application& application) override;
  void applicationWillTerminate(Application& application) override;
  void applicationDidEnterBackground(Application& application) override;
  void applicationWillEnterForeground(Application& application) override;

  void applicationProtectedDataDidBecomeAvailable(Application& application) override;
  void applicationProtectedDataWillBecomeUnavailable(Application& application) override;
  void applicationDidReceiveMemoryWarning(Application& application) override;
  void applicationSignificantTimeChange(Application& application) override;

  void didRegisterForRemoteNotificationsWithDeviceToken(Application& application,
                                                        const std::vector<uint8_t>& deviceToken) override;
  void didFailToRegisterForRemoteNotificationsWithError(Application& application,
                                                        const platform::app::Error& error) override;
  void didReceiveRemoteNotification(Application& application, const Dictionary& userInfo,
                                    std::function<void(platform::app::BackgroundFetchResult)> completion) override;

  bool willContinueUserActivityWithType(Application& application, const std::string& activityType) override;
  bool continueUserActivity(Application& application, const platform::app::UserActivity& userActivity,
                            std::function<void(const std::vector<std::shared_ptr<void>>&)> restorationHandler) override;
  // The dynamic-links service first (when bound), then the app router.
  bool openURL(Application& application, const platform::app::URL& url, const Dictionary& options) override;
  void performActionForShortcutItem(Application& application, const platform::app::ShortcutItem& shortcutItem,
                                    std::function<void(bool)> completionHandler) override;
  bool shouldAllowExtensionPointIdentifier(Application& application, const std::string& identifier) override;
  void handleEventsForBackgroundURLSession(Application& application, const std::string& identifier,
                                           std::function<void()> completionHandler) override;
  // Background refresh runs as a scheduled task, so this service has no
  // background-fetch operation: the platform delegate's default answers
  // the completion with "no data".

 private:
  const QEMAppDelegateServiceImplDeps deps_;
};

SRL_IMPLEMENTATION(QEMAppDelegateServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMAppDelegateService) {
  return std::make_shared<QEMAppDelegateServiceImpl>(
      QEMAppDelegateServiceImplDepsImpl(context.registry().weak_from_this()));
}

class SRLBindingsModuleBuilder;
// Binds the app-delegate service.
void QEMAddAppDelegateBindings(SRLBindingsModuleBuilder& builder);
