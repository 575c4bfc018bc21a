#include "app/Application/QEMAppDelegate.h"

#include "app/Logging/EUKLog.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "metrics/VDLLaunchMarks.h"
#include "qem/QEMHostLogMetadata.h"
#include "qem/QEMHostServices.h"

using platform::app::BackgroundFetchResult;

namespace {
std::shared_ptr<QEMAppDelegateService> service() { return SRLService<QEMAppDelegateService>(); }
}  // namespace

// A missing service has been reported by the registry; calls then do nothing
// and BOOL calls answer NO.
#define QEM_FORWARD(call, fallback) \
  if (auto s = service()) return s->call; \
  return fallback

bool QEMAppDelegate::willFinishLaunchingWithOptions(Application& app, const Dictionary& options) {
  VDLLaunchMarks::recordWillFinishLaunching();
  QEM_FORWARD(willFinishLaunchingWithOptions(app, options), false);
}

bool QEMAppDelegate::didFinishLaunchingWithOptions(Application& app, const Dictionary& options) {
  QEM_FORWARD(didFinishLaunchingWithOptions(app, options), false);
}

void QEMAppDelegate::applicationDidBecomeActive(Application& app) { QEM_FORWARD(applicationDidBecomeActive(app), ); }
void QEMAppDelegate::applicationWillResignActive(Application& app) { QEM_FORWARD(applicationWillResignActive(app), ); }
void QEMAppDelegate::applicationDidEnterBackground(Application& app) {
  QEM_FORWARD(applicationDidEnterBackground(app), );
}
void QEMAppDelegate::applicationWillEnterForeground(Application& app) {
  QEM_FORWARD(applicationWillEnterForeground(app), );
}
void QEMAppDelegate::applicationWillTerminate(Application& app) { QEM_FORWARD(applicationWillTerminate(app), ); }

bool QEMAppDelegate::willContinueUserActivityWithType(Application& app, const std::string& type) {
  QEM_FORWARD(willContinueUserActivityWithType(app, type), false);
}

bool QEMAppDelegate::continueUserActivity(
    Application& app, const platform::app::UserActivity& activity,
    std::function<void(const std::vector<std::shared_ptr<void>>&)> restorationHandler) {
  QEM_FORWARD(continueUserActivity(app, activity, std::move(restorationHandler)), false);
}

void QEMAppDelegate::performActionForShortcutItem(Application& app, const platform::app::ShortcutItem& item,
                                                  std::function<void(bool)> completion) {
  QEM_FORWARD(performActionForShortcutItem(app, item, std::move(completion)), );
}

bool QEMAppDelegate::openURL(Application& app, const platform::app::URL& url, const Dictionary& options) {
  QEM_FORWARD(openURL(app, url, options), false);
}

void QEMAppDelegate::applicationProtectedDataDidBecomeAvailable(Application& app) {
  QEM_FORWARD(applicationProtectedDataDidBecomeAvailable(app), );
}
void QEMAppDelegate::applicationProtectedDataWillBecomeUnavailable(Application& app) {
  QEM_FORWARD(applicationProtectedDataWillBecomeUnavailable(app), );
}
void QEMAppDelegate::applicationDidReceiveMemoryWarning(Application& app) {
  QEM_FORWARD(applicationDidReceiveMemoryWarning(app), );
}
void QEMAppDelegate::applicationSignificantTimeChange(Application& app) {
  QEM_FORWARD(applicationSignificantTimeChange(app), );
}

bool QEMAppDelegate::shouldAllowExtensionPointIdentifier(Application& app, const std::string& identifier) {
  QEM_FORWARD(shouldAllowExtensionPointIdentifier(app, identifier), false);
}

void QEMAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(Application& app,
                                                                      const std::vector<uint8_t>& token) {
  QEM_FORWARD(didRegisterForRemoteNotificationsWithDeviceToken(app, token), );
}
void QEMAppDelegate::didFailToRegisterForRemoteNotificationsWithError(Application& app,
                                                                      const platform::app::Error& error) {
  QEM_FORWARD(didFailToRegisterForRemoteNotificationsWithError(app, error), );
}
void QEMAppDelegate::didReceiveRemoteNotification(Application& app, const Dictionary& userInfo,
                                                  std::function<void(BackgroundFetchResult)> completion) {
  QEM_FORWARD(didReceiveRemoteNotification(app, userInfo, std::move(completion)), );
}
void QEMAppDelegate::performFetchWithCompletionHandler(Application& app,
                                                       std::function<void(BackgroundFetchResult)> completion) {
  QEM_FORWARD(performFetchWithCompletionHandler(app, std::move(completion)), );
}
void QEMAppDelegate::handleEventsForBackgroundURLSession(Application& app, const std::string& identifier,
                                                         std::function<void()> completion) {
  QEM_FORWARD(handleEventsForBackgroundURLSession(app, identifier, std::move(completion)), );
}

std::shared_ptr<platform::app::Window> QEMAppDelegate::window() const { QEM_FORWARD(window(), nullptr); }

void QEMAppDelegate::setWindow(std::shared_ptr<platform::app::Window>) {
  EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMHostLogMetadata(), "Setting the window on QemAppDelegate is not supported.");
}
