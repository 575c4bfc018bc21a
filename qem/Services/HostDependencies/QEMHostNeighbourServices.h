#pragma once

// The least of the services of other subsystems (event logging, host
// notifications, shell screens, data-loss prevention, device flags) that the
// host's start-up and lifecycle call. Their subsystems implement them.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"
#include "logging/YIQBramwispLoggerProvider.h"
#include "platform/app/Application.h"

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

// Start-up metrics; told of each lifecycle step.
class QEMPerformanceMonitoringManagerService {
 public:
  virtual ~QEMPerformanceMonitoringManagerService() = default;
  virtual void qemApplicationWillFinishLaunchingWithUserActivity(bool hasUserActivity) = 0;
  virtual void qemApplicationDidFinishLaunching() = 0;
  virtual void qemApplicationDidBecomeActive() = 0;
  virtual void qemApplicationWillResignActive() = 0;
  virtual void qemApplicationWillTerminate() = 0;
  virtual void qemApplicationDidEnterBackground() = 0;
  virtual void qemApplicationWillEnterForeground() = 0;
  virtual void qemApplicationDidReceiveMemoryWarning() = 0;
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

SRL_API(YIQBramwispAuthorizer, SRLScopeTypeApplication);
SRL_API(QEMUserNotificationsService, SRLScopeTypeApplication);
SRL_API(QEMHostRemoteNotificationsService, SRLScopeTypeApplication);
SRL_API(QEMPerformanceMonitoringManagerService, SRLScopeTypeApplication);
SRL_API(QEMRootUIService, SRLScopeTypeApplication);
SRL_API(QEMHostUpgradeService, SRLScopeTypeApplication);
SRL_API(QEMDataExfiltrationProtectionService, SRLScopeTypeApplication);
SRL_API(QEMMDMService, SRLScopeTypeApplication);
