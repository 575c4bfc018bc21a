#pragma once

#include "platform/app/ApplicationDelegate.h"

class QEMAppDelegateService;

// The application delegate holds nothing: every call goes to the host's
// app-delegate service, resolved from the registry on each call (the
// registry keeps the one instance).
class QEMAppDelegate : public platform::app::ApplicationDelegate {
 public:
  using Application = platform::app::Application;
  using Dictionary = platform::app::Dictionary;

  bool willFinishLaunchingWithOptions(Application& app, const Dictionary& options) override;
  bool didFinishLaunchingWithOptions(Application& app, const Dictionary& options) override;
  void applicationDidBecomeActive(Application& app) override;
  void applicationWillResignActive(Application& app) override;
  void applicationDidEnterBackground(Application& app) override;
  void applicationWillEnterForeground(Application& app) override;
  void applicationWillTerminate(Application& app) override;
  bool willContinueUserActivityWithType(Application& app, const std::string& type) override;
  bool continueUserActivity(Application& app, const platform::app::UserActivity& activity,
                            std::function<void(const std::vector<std::shared_ptr<void>>&)> restorationHandler) override;
  void performActionForShortcutItem(Application& app, const platform::app::ShortcutItem& item,
                                    std::function<void(bool)> completion) override;
  bool openURL(Application& app, const platform::app::URL& url, const Dictionary& options) override;
  void applicationProtectedDataDidBecomeAvailable(Application& app) override;
  void applicationProtectedDataWillBecomeUnavailable(Application& app) override;
  void applicationDidReceiveMemoryWarning(Application& app) override;
  void applicationSignificantTimeChange(Application& app) override;
  bool shouldAllowExtensionPointIdentifier(Application& app, const std::string& identifier) override;
  void didRegisterForRemoteNotificationsWithDeviceToken(Application& app, const std::vector<uint8_t>& token) override;
  void didFailToRegisterForRemoteNotificationsWithError(Application& app, const platform::app::Error& error) override;
  void didReceiveRemoteNotification(Application& app, const Dictionary& userInfo,
                                    std::function<void(platform::app::BackgroundFetchResult)> completion) override;
  void performFetchWithCompletionHandler(Application& app,
                                         std::function<void(platform::app::BackgroundFetchResult)> completion) override;
  void handleEventsForBackgroundURLSession(Application& app, const std::string& identifier,
                                           std::function<void()> completion) override;

  std::shared_ptr<platform::app::Window> window() const override;
  // Not supported: logs a fault and stores nothing.
  void setWindow(std::shared_ptr<platform::app::Window> window) override;
};
