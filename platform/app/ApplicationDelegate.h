#pragma once

#include "platform/app/ApplicationTypes.h"

namespace platform::app {

class Application;

// The application-delegate interface of the platform: lifecycle, URL,
// user-activity, shortcut, notification and background calls. Every call has
// a neutral default so implementations override what they handle.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;

  virtual bool willFinishLaunchingWithOptions(Application&, const Dictionary&) { return true; }
  virtual bool didFinishLaunchingWithOptions(Application&, const Dictionary&) { return true; }
  virtual void applicationDidBecomeActive(Application&) {}
  virtual void applicationWillResignActive(Application&) {}
  virtual void applicationDidEnterBackground(Application&) {}
  virtual void applicationWillEnterForeground(Application&) {}
  virtual void applicationWillTerminate(Application&) {}
  virtual bool willContinueUserActivityWithType(Application&, const std::string&) { return false; }
  virtual bool continueUserActivity(Application&, const UserActivity&,
                                    std::function<void(const std::vector<std::shared_ptr<void>>&)>) {
    return false;
  }
  virtual void performActionForShortcutItem(Application&, const ShortcutItem&, std::function<void(bool)> completion) {
    if (completion) completion(false);
  }
  virtual bool openURL(Application&, const URL&, const Dictionary&) { return false; }
  virtual void applicationProtectedDataDidBecomeAvailable(Application&) {}
  virtual void applicationProtectedDataWillBecomeUnavailable(Application&) {}
  virtual void applicationDidReceiveMemoryWarning(Application&) {}
  virtual void applicationSignificantTimeChange(Application&) {}
  virtual bool shouldAllowExtensionPointIdentifier(Application&, const std::string&) { return true; }
  virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::vector<uint8_t>&) {}
  virtual void didFailToRegisterForRemoteNotificationsWithError(Application&, const Error&) {}
  virtual void didReceiveRemoteNotification(Application&, const Dictionary&,
                                            std::function<void(BackgroundFetchResult)> completion) {
    if (completion) completion(BackgroundFetchResult::NoData);
  }
  virtual void performFetchWithCompletionHandler(Application&, std::function<void(BackgroundFetchResult)> completion) {
    if (completion) completion(BackgroundFetchResult::NoData);
  }
  virtual void handleEventsForBackgroundURLSession(Application&, const std::string&, std::function<void()> completion) {
    if (completion) completion();
  }

  virtual std::shared_ptr<Window> window() const { return nullptr; }
  virtual void setWindow(std::shared_ptr<Window>) {}
};

}  // namespace platform::app
