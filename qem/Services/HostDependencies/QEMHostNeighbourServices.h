#pragma once

// The least of the services of other subsystems (event logging, host
// notifications, shell screens, data-loss prevention, device flags) that the
// host's start-up and lifecycle call. Their subsystems implement them.

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <mutex>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"
#include "logging/YIQBramwispLoggerProvider.h"
#include "platform/app/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/ViewController.h"
#include "qem/Services/HostDependencies/QEMHostTabTypes.h"

class PHSChannel;

// --- Event logging (the authorizer is the event-log layer's) ---

// Uploads the on-disk event logs.
class YIQBramwispUploader {
 public:
  using Factory = std::function<std::shared_ptr<YIQBramwispUploader>(std::shared_ptr<YIQBramwispAuthorizer>)>;

  virtual ~YIQBramwispUploader() = default;
  virtual void startAutoUpload() = 0;

  // A new uploader made by the factory the event-log layer installed; without
  // one, an uploader whose start is logged and does nothing.
  static std::shared_ptr<YIQBramwispUploader> initWithAuthorizer(std::shared_ptr<YIQBramwispAuthorizer> authorizer);
  // Null restores the default.
  static void setFactory(Factory factory);
};

// --- Host notifications and logging ---

class QEMUserNotificationCenterDelegate {
 public:
  virtual ~QEMUserNotificationCenterDelegate() = default;
};

// The process's user-notification centre; it holds its delegate weakly.
class QEMUserNotificationCenter {
 public:
  static QEMUserNotificationCenter& current();

  void setDelegate(std::weak_ptr<QEMUserNotificationCenterDelegate> delegate);
  std::shared_ptr<QEMUserNotificationCenterDelegate> delegate() const;

 private:
  mutable std::mutex mutex_;
  std::weak_ptr<QEMUserNotificationCenterDelegate> delegate_;
};

class QEMUserNotificationsService : public QEMUserNotificationCenterDelegate {
 public:
  virtual void registerCategories() = 0;
};

// Creating it subscribes it to account and activation changes.
class QEMHostRemoteNotificationsService {
 public:
  virtual ~QEMHostRemoteNotificationsService() = default;
  virtual void didRegisterForRemoteNotificationsWithDeviceToken(platform::app::Application& application,
                                                                const std::vector<uint8_t>& deviceToken) = 0;
  virtual void didFailToRegisterForRemoteNotificationsWithError(platform::app::Application& application,
                                                                const platform::app::Error& error) = 0;
  // Calls |completion| itself.
  virtual void didReceiveRemoteNotification(platform::app::Application& application,
                                            const platform::app::Dictionary& userInfo,
                                            std::function<void(platform::app::BackgroundFetchResult)> completion) = 0;
};

// Start-up metrics; told of each lifecycle step and before user actions.
// Metrics only: no results, no effect on the callers, so every call has an
// empty default.
class QEMPerformanceMonitoringManagerService {
 public:
  virtual ~QEMPerformanceMonitoringManagerService() = default;
  virtual void qemApplicationWillFinishLaunchingWithUserActivity(bool /*hasUserActivity*/) {}
  virtual void qemApplicationDidFinishLaunching() {}
  virtual void qemApplicationDidBecomeActive() {}
  virtual void qemApplicationWillResignActive() {}
  virtual void qemApplicationWillTerminate() {}
  virtual void qemApplicationDidEnterBackground() {}
  virtual void qemApplicationWillEnterForeground() {}
  virtual void qemApplicationDidReceiveMemoryWarning() {}
  // Before a user-initiated tab switch (QEMHostTab values).
  virtual void qemWillSwitchToTab(int64_t /*tab*/, bool /*atRoot*/, int64_t /*fromTab*/) {}
  virtual void qemWillFollowLinkWithTargetGuestApp(QEMGuestAppIdentifier /*guest*/) {}
  virtual void qemGuestAppDidFailToNavigateFromTab(QEMHostTab /*tab*/) {}
  // 0 no switch, 1 active account, 2 activation.
  virtual void qemWillSwitchToAccountInState(int64_t /*state*/) {}
};

// --- Host shell screens ---

class QEMRootUIService {
 public:
  virtual ~QEMRootUIService() = default;
  virtual std::shared_ptr<platform::app::Window> window() const = 0;
  // Creates and shows the key window with the first screen.
  virtual void configureKeyWindow() = 0;
};

class QEMHostUpgradeService {
 public:
  virtual ~QEMHostUpgradeService() = default;
  // The whole app must be updated before use.
  virtual bool shouldForceUpdateAppFromExperiment() const = 0;
  // The calls tab is replaced by the upgrade screen.
  virtual bool shouldForceUpgradeCallsFromExperiment() const = 0;
  // |channel| is sent a message after each change of the two values.
  virtual void subscribeToForceUpdateValueChanges(std::shared_ptr<PHSChannel> channel) = 0;
  // The blocking screen shown in place of |tab| (a QEMHostTab) while the app
  // must be updated; null when there is none.
  virtual platform::ui::ViewController::Ptr hardBrickingVCForTab(int64_t tab, bool shouldShowAppBar) = 0;
};

// The host's brand colours.
class QEMColorScheme {
 public:
  virtual ~QEMColorScheme() = default;
  virtual platform::ui::Color primaryTextColor() const = 0;
  // Basic colours the meeting screens share with the host's shell screens;
  // they read them on every use, so a change here shows through at once.
  virtual platform::ui::Color backgroundColor() const = 0;
  virtual platform::ui::Color blueInkColor() const = 0;
  virtual platform::ui::Color hairlineColor() const = 0;
  virtual platform::ui::Color primaryBlueColor() const = 0;
  virtual platform::ui::Color primaryGreenColor() const = 0;
  virtual platform::ui::Color secondaryBlueColor() const = 0;
  virtual platform::ui::Color secondaryGreyColor() const = 0;
  virtual platform::ui::Color secondaryTextColor() const = 0;
  virtual platform::ui::Color settingsBackgroundColor() const = 0;
  virtual platform::ui::Color tertiaryBlueColor() const = 0;
  virtual platform::ui::Color tertiaryGreyColor() const = 0;
  virtual platform::ui::Color primaryRedColor() const = 0;
  // Selected tab tint.
  virtual platform::ui::Color bottomNavigationBarPrimaryColor() const = 0;
  // Bar background and badge border.
  virtual platform::ui::Color bottomNavigationBarBackgroundColor() const = 0;
};

// The first-run screen of an account (per account, optional): shown in place
// of the tab bar while it is due.
class QEMFirstUserExperienceService {
 public:
  virtual ~QEMFirstUserExperienceService() = default;
  virtual bool firstUserExperienceExternallyDisabled() const = 0;
  virtual void disableFirstUserExperience() = 0;
  // Whether the first-run screen is due for this account now.
  virtual bool shouldShowFirstUserExperience() = 0;
  // A new first-run screen; it sends on |channel| once the user has gone
  // through the permission prompts.
  virtual platform::ui::ViewController::Ptr firstUserExperienceViewControllerUsingChannel(
      std::shared_ptr<PHSChannel> channel) = 0;
};

// The screen shown when no account is signed in: sign in, or go on as a
// guest.
class QEMWelcomeUIService {
 public:
  virtual ~QEMWelcomeUIService() = default;
  virtual platform::ui::ViewController::Ptr welcomeViewController() = 0;
};

// --- Data-loss prevention and device management ---

class QEMDataExfiltrationProtectionService {
 public:
  virtual ~QEMDataExfiltrationProtectionService() = default;
  // Prepares the copy, paste and share restrictions; called once, off the
  // main thread.
  virtual void prepare() = 0;
};

// Creating it starts it.
class QEMMDMService {
 public:
  virtual ~QEMMDMService() = default;
};

// --- Device flags ---

// The app-toggling switch of the device-stable flags. Implemented by the
// device-stable flag service where it knows the flag; found with
// dynamic_cast, so a flag service without it reads as off.
class QEMAppTogglingImprovementsFlag {
 public:
  virtual ~QEMAppTogglingImprovementsFlag() = default;
  virtual bool AppTogglingImprovementsFeature__enabled() const = 0;
};

class QEMDeviceStable;

// The switch as the flag system's device-stable package reads it; false for
// any other implementation.
bool QEMDeviceStablePackageAppTogglingEnabled(const QEMDeviceStable* deviceStable);

// Whether |deviceStable| knows the app-toggling switch and it is on.
template <typename DeviceStable>
bool QEMAppTogglingImprovementsEnabled(const std::shared_ptr<DeviceStable>& deviceStable) {
  if (auto* flag = dynamic_cast<const QEMAppTogglingImprovementsFlag*>(deviceStable.get())) {
    return flag->AppTogglingImprovementsFeature__enabled();
  }
  if constexpr (std::is_convertible_v<DeviceStable*, const QEMDeviceStable*>) {
    return QEMDeviceStablePackageAppTogglingEnabled(deviceStable.get());
  }
  return false;
}

SRL_API(YIQBramwispAuthorizer, SRLScopeTypeApplication);
SRL_API(QEMUserNotificationsService, SRLScopeTypeApplication);
SRL_API(QEMHostRemoteNotificationsService, SRLScopeTypeApplication);
SRL_API(QEMPerformanceMonitoringManagerService, SRLScopeTypeApplication);
SRL_API(QEMRootUIService, SRLScopeTypeApplication);
SRL_API(QEMHostUpgradeService, SRLScopeTypeApplication);
SRL_API(QEMColorScheme, SRLScopeTypeApplication);
SRL_API(QEMFirstUserExperienceService, SRLScopeTypeAccount);
SRL_API(QEMWelcomeUIService, SRLScopeTypeApplication);
SRL_API(QEMDataExfiltrationProtectionService, SRLScopeTypeApplication);
SRL_API(QEMMDMService, SRLScopeTypeApplication);
