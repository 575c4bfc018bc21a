#include "qem/Services/AppDelegate/QEMAppDelegateServiceImpl.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Services/HostDependencies/QEMHostFaultLog.h"

using platform::app::Application;
using platform::app::Dictionary;

namespace {

template <typename T>
std::shared_ptr<T> resolve(const QEMInjector<T>& injector) {
  return injector ? injector() : nullptr;
}

}  // namespace

QEMAppDelegateServiceImplDepsImpl::QEMAppDelegateServiceImplDepsImpl(std::weak_ptr<SRLRegistry> registry) {
  appRouterServiceInjector = QEMRequiredInjector<QEMAppRouterService>(registry);
  backgroundDataDownloadServiceInjector = QEMRequiredInjector<QEMBackgroundDataDownloadService>(registry);
  backgroundWorkServiceInjector = QEMRequiredInjector<QEMBackgroundWorkService>(registry);
  deviceStableInjector = QEMRequiredInjector<QEMDeviceStable>(registry);
  hostAppLifecycleServiceInjector = QEMRequiredInjector<QEMHostAppLifecycleService>(registry);
  hostEnvironmentChangesServiceInjector = QEMRequiredInjector<QEMHostEnvironmentChangesService>(registry);
  hostExtensionPointServiceInjector = QEMRequiredInjector<QEMHostExtensionPointService>(registry);
  hostLumbrookDynamicLinksServiceInjector = QEMOptionalInjector<QEMHostLumbrookDynamicLinksService>(registry);
  hostHomescreenShortcutsServiceInjector = QEMRequiredInjector<QEMHostHomescreenShortcutsService>(registry);
  hostRemoteNotificationsServiceInjector = QEMRequiredInjector<QEMHostRemoteNotificationsService>(registry);
  rootUIServiceInjector = QEMRequiredInjector<QEMRootUIService>(registry);
}

std::shared_ptr<platform::app::Window> QEMAppDelegateServiceImpl::window() const {
  auto rootUI = resolve(deps_.rootUIServiceInjector);
  return rootUI ? rootUI->window() : nullptr;
}

void QEMAppDelegateServiceImpl::setWindow(std::shared_ptr<platform::app::Window>) {
  QEM_LOG_HOST_FAULT("Setting the window on the App delegate service is not supported!");
}

bool QEMAppDelegateServiceImpl::willFinishLaunchingWithOptions(Application& application,
                                                               const Dictionary& launchOptions) {
  if (auto lifecycle = resolve(deps_.hostAppLifecycleServiceInjector)) {
    lifecycle->willFinishLaunchingWithOptions(application, launchOptions);
  }
  if (auto rootUI = resolve(deps_.rootUIServiceInjector)) rootUI->configureKeyWindow();
  return true;
}

bool QEMAppDelegateServiceImpl::didFinishLaunchingWithOptions(Application& application,
                                                              const Dictionary& launchOptions) {
  if (auto lifecycle = resolve(deps_.hostAppLifecycleServiceInjector)) {
    lifecycle->didFinishLaunchingWithOptions(application, launchOptions);
  }
  if (auto backgroundWork = resolve(deps_.backgroundWorkServiceInjector)) backgroundWork->configureBackgroundFetch();
  return true;
}

#define QEM_ROUTE(injector, call) \
  if (auto target = resolve(deps_.injector)) target->call

void QEMAppDelegateServiceImpl::applicationDidBecomeActive(Application& application) {
  QEM_ROUTE(hostAppLifecycleServiceInjector, applicationDidBecomeActive(application));
}

void QEMAppDelegateServiceImpl::applicationWillResignActive(Application& application) {
  QEM_ROUTE(hostAppLifecycleServiceInjector, applicationWillResignActive(application));
}

void QEMAppDelegateServiceImpl::applicationWillTerminate(Application& application) {
  QEM_ROUTE(hostAppLifecycleServiceInjector, applicationWillTerminate(application));
}

void QEMAppDelegateServiceImpl::applicationDidEnterBackground(Application& application) {
  QEM_ROUTE(hostAppLifecycleServiceInjector, applicationDidEnterBackground(application));
}

void QEMAppDelegateServiceImpl::applicationWillEnterForeground(Application& application) {
  QEM_ROUTE(hostAppLifecycleServiceInjector, applicationWillEnterForeground(application));
}

void QEMAppDelegateServiceImpl::applicationProtectedDataDidBecomeAvailable(Application& application) {
  QEM_ROUTE(hostEnvironmentChangesServiceInjector, applicationProtectedDataDidBecomeAvailable(application));
}

void QEMAppDelegateServiceImpl::applicationProtectedDataWillBecomeUnavailable(Application& application) {
  QEM_ROUTE(hostEnvironmentChangesServiceInjector, applicationProtectedDataWillBecomeUnavailable(application));
}

void QEMAppDelegateServiceImpl::applicationDidReceiveMemoryWarning(Application& application) {
  QEM_ROUTE(hostEnvironmentChangesServiceInjector, applicationDidReceiveMemoryWarning(application));
}

void QEMAppDelegateServiceImpl::applicationSignificantTimeChange(Application& application) {
  QEM_ROUTE(hostEnvironmentChangesServiceInjector, applicationSignificantTimeChange(application));
}

void QEMAppDelegateServiceImpl::didRegisterForRemoteNotificationsWithDeviceToken(
    Application& application, const std::vector<uint8_t>& deviceToken) {
  QEM_ROUTE(hostRemoteNotificationsServiceInjector,
            didRegisterForRemoteNotificationsWithDeviceToken(application, deviceToken));
}

void QEMAppDelegateServiceImpl::didFailToRegisterForRemoteNotificationsWithError(Application& application,
                                                                                 const platform::app::Error& error) {
  QEM_ROUTE(hostRemoteNotificationsServiceInjector, didFailToRegisterForRemoteNotificationsWithError(application, error));
}

void QEMAppDelegateServiceImpl::didReceiveRemoteNotification(
    Application& application, const Dictionary& userInfo,
    std::function<void(platform::app::BackgroundFetchResult)> completion) {
  if (auto remote = resolve(deps_.hostRemoteNotificationsServiceInjector)) {
    remote->didReceiveRemoteNotification(application, userInfo, std::move(completion));
    return;
  }
  // The system must always hear back.
  if (completion) completion(platform::app::BackgroundFetchResult::Failed);
}

bool QEMAppDelegateServiceImpl::willContinueUserActivityWithType(Application& application,
                                                                 const std::string& activityType) {
  auto router = resolve(deps_.appRouterServiceInjector);
  return router && router->willContinueUserActivityWithType(application, activityType);
}

bool QEMAppDelegateServiceImpl::continueUserActivity(
    Application& application, const platform::app::UserActivity& userActivity,
    std::function<void(const std::vector<std::shared_ptr<void>>&)> restorationHandler) {
  auto router = resolve(deps_.appRouterServiceInjector);
  return router && router->continueUserActivity(application, userActivity, std::move(restorationHandler));
}

bool QEMAppDelegateServiceImpl::openURL(Application& application, const platform::app::URL& url,
                                        const Dictionary& options) {
  if (auto dynamicLinks = resolve(deps_.hostLumbrookDynamicLinksServiceInjector)) {
    if (dynamicLinks->handleCustomSchemeURL(url, nullptr)) return true;
  }
  auto router = resolve(deps_.appRouterServiceInjector);
  return router && router->openURL(application, url, options);
}

void QEMAppDelegateServiceImpl::performActionForShortcutItem(Application&, const platform::app::ShortcutItem& item,
                                                             std::function<void(bool)> completionHandler) {
  if (auto shortcuts = resolve(deps_.hostHomescreenShortcutsServiceInjector)) {
    shortcuts->performActionForShortcutItem(item, std::move(completionHandler));
    return;
  }
  if (completionHandler) completionHandler(false);
}

bool QEMAppDelegateServiceImpl::shouldAllowExtensionPointIdentifier(Application& application,
                                                                    const std::string& identifier) {
  auto extensionPoints = resolve(deps_.hostExtensionPointServiceInjector);
  return extensionPoints && extensionPoints->shouldAllowExtensionPointIdentifier(application, identifier);
}

void QEMAppDelegateServiceImpl::handleEventsForBackgroundURLSession(Application& application,
                                                                    const std::string& identifier,
                                                                    std::function<void()> completionHandler) {
  if (auto downloads = resolve(deps_.backgroundDataDownloadServiceInjector)) {
    downloads->handleEventsForBackgroundURLSession(application, identifier, std::move(completionHandler));
    return;
  }
  if (completionHandler) completionHandler();
}

void QEMAddAppDelegateBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMAppDelegateService, QEMAppDelegateServiceImpl>();
}
