#pragma once

#include <cstdint>
#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/app/ApplicationNotifications.h"

// The host's own view of the application state.
enum QEMApplicationState : int64_t {
  QEMApplicationStateUnknown = 0,
  QEMApplicationStateActive = 1,
  QEMApplicationStateInactive = 2,
  QEMApplicationStateBackground = 3,
};

// Names of the platform's application notifications the state manager
// observes, beside those platform/storage names already; the platform's
// ApplicationMain posts all six.
inline constexpr auto& kQEMApplicationDidFinishLaunchingNotification =
    platform::app::kApplicationDidFinishLaunchingNotification;
inline constexpr auto& kQEMApplicationDidBecomeActiveNotification = platform::app::kApplicationDidBecomeActiveNotification;
inline constexpr auto& kQEMApplicationWillResignActiveNotification = platform::app::kApplicationWillResignActiveNotification;

class QEMAppStateManager;

// Every callback is optional; each gets the state manager.
class QEMAppStateListener {
 public:
  virtual ~QEMAppStateListener() = default;
  virtual void appStateManagerAppDidFinishLaunching(QEMAppStateManager&) {}
  virtual void appStateManagerAppDidBecomeActive(QEMAppStateManager&) {}
  virtual void appStateManagerAppWillResignActive(QEMAppStateManager&) {}
  virtual void appStateManagerAppDidEnterBackground(QEMAppStateManager&) {}
  virtual void appStateManagerAppWillEnterForeground(QEMAppStateManager&) {}
  // Once the application is active again after entering the foreground.
  virtual void appStateManagerAppDidEnterForeground(QEMAppStateManager&) {}
  virtual void appStateManagerAppWillTerminate(QEMAppStateManager&) {}
};

class QEMAppStateManager {
 public:
  virtual ~QEMAppStateManager() = default;
  // On the main thread the state is derived first; elsewhere the stored
  // value is returned.
  virtual int64_t applicationState() = 0;
  // Listeners are held weakly; adding one twice keeps it once.
  virtual void addListener(const std::shared_ptr<QEMAppStateListener>& listener) = 0;
  virtual void removeListener(const std::shared_ptr<QEMAppStateListener>& listener) = 0;
  // Called by the host lifecycle service; each refreshes the stored state.
  virtual void applicationWillFinishLaunchingWithOptions() = 0;
  virtual void applicationDidBecomeActive() = 0;
  // Set by the app router when it handles a URL or user activity, cleared by
  // the lifecycle service when the application enters the background.
  virtual bool applicationOpenedWithPendingAction() const = 0;
  virtual void setApplicationOpenedWithPendingAction(bool value) = 0;
};

SRL_API(QEMAppStateManager, SRLScopeTypeApplication);
