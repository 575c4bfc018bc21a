#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "platform/storage/NotificationCenter.h"
#include "qem/Services/AppStateManager/QEMAppStateManager.h"
#include "qem/Services/AppStateManager/QEMPlatformApplicationState.h"

// Derives the application state from the platform on the main thread and
// tells listeners of the platform's lifecycle notifications, adding "did
// enter foreground": fired once the application is active again after
// entering the foreground.
class QEMAppStateManagerImpl : public QEMAppStateManager, public std::enable_shared_from_this<QEMAppStateManagerImpl> {
 public:
  // Observes the default centre and the running platform application.
  static std::shared_ptr<QEMAppStateManagerImpl> init();
  // Observes |notificationCenter| until the manager is released.
  static std::shared_ptr<QEMAppStateManagerImpl> initWithNotificationCenter(
      platform::storage::NotificationCenter& notificationCenter,
      std::shared_ptr<QEMPlatformApplicationStateSource> platformState = QEMDefaultPlatformApplicationStateSource());

  ~QEMAppStateManagerImpl() override;

  int64_t applicationState() override;
  void addListener(const std::shared_ptr<QEMAppStateListener>& listener) override;
  void removeListener(const std::shared_ptr<QEMAppStateListener>& listener) override;
  void applicationWillFinishLaunchingWithOptions() override { updateApplicationState(); }
  void applicationDidBecomeActive() override { updateApplicationState(); }
  bool applicationOpenedWithPendingAction() const override { return applicationOpenedWithPendingAction_.load(); }
  void setApplicationOpenedWithPendingAction(bool value) override { applicationOpenedWithPendingAction_ = value; }

 private:
  using ListenerCallback = void (QEMAppStateListener::*)(QEMAppStateManager&);

  QEMAppStateManagerImpl(platform::storage::NotificationCenter& notificationCenter,
                         std::shared_ptr<QEMPlatformApplicationStateSource> platformState);
  void observeNotifications();

  // On the main thread: now when called there, else queued to the host main
  // queue.
  void updateApplicationState();
  // Main thread; takes the lock.
  void deriveApplicationState();

  void didFinishLaunching();
  void didBecomeActive();
  void willResignActive();
  void willEnterForeground();
  void didEnterForeground();
  void didEnterBackground();
  void willTerminate();
  // Polls every 10 ms while entering the foreground, until the stored state
  // is active (fires did-enter-foreground) or the entry is over.
  void eventuallyCallDidEnterForeground();
  void fireAppStateListenerEvent(ListenerCallback callback);

  platform::storage::NotificationCenter& notificationCenter_;
  const std::shared_ptr<QEMPlatformApplicationStateSource> platformState_;
  std::recursive_mutex mutex_;
  int64_t applicationState_ = QEMApplicationStateUnknown;
  std::vector<std::weak_ptr<QEMAppStateListener>> appStateListeners_;
  bool isEnteringForeground_ = false;
  std::atomic<bool> applicationOpenedWithPendingAction_{false};
  std::vector<platform::storage::NotificationObserverToken> observers_;
};

SRL_IMPLEMENTATION(QEMAppStateManagerImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMAppStateManager) {
  return QEMAppStateManagerImpl::init();
}
