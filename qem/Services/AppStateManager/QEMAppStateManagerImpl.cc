#include "qem/Services/AppStateManager/QEMAppStateManagerImpl.h"

#include <algorithm>
#include <chrono>

#include "app/Dispatch/QEMDispatch.h"
#include "platform/dispatch/DispatchQueue.h"
#include "qem/Services/HostDependencies/QEMHostFaultLog.h"

using platform::storage::NotificationCenter;

namespace {
constexpr auto kForegroundPollInterval = std::chrono::milliseconds(10);
}  // namespace

std::shared_ptr<QEMAppStateManagerImpl> QEMAppStateManagerImpl::init() {
  return initWithNotificationCenter(NotificationCenter::defaultCenter());
}

std::shared_ptr<QEMAppStateManagerImpl> QEMAppStateManagerImpl::initWithNotificationCenter(
    NotificationCenter& notificationCenter, std::shared_ptr<QEMPlatformApplicationStateSource> platformState) {
  std::shared_ptr<QEMAppStateManagerImpl> manager(
      new QEMAppStateManagerImpl(notificationCenter, std::move(platformState)));
  manager->observeNotifications();
  manager->updateApplicationState();
  return manager;
}

QEMAppStateManagerImpl::QEMAppStateManagerImpl(NotificationCenter& notificationCenter,
                                               std::shared_ptr<QEMPlatformApplicationStateSource> platformState)
    : notificationCenter_(notificationCenter), platformState_(std::move(platformState)) {}

// Dropping the observer tokens ends the observations.
QEMAppStateManagerImpl::~QEMAppStateManagerImpl() = default;

void QEMAppStateManagerImpl::observeNotifications() {
  const std::pair<const char*, void (QEMAppStateManagerImpl::*)()> handlers[] = {
      {kQEMApplicationDidFinishLaunchingNotification, &QEMAppStateManagerImpl::didFinishLaunching},
      {kQEMApplicationDidBecomeActiveNotification, &QEMAppStateManagerImpl::didBecomeActive},
      {kQEMApplicationWillResignActiveNotification, &QEMAppStateManagerImpl::willResignActive},
      {platform::storage::kApplicationWillEnterForegroundNotification, &QEMAppStateManagerImpl::willEnterForeground},
      {platform::storage::kApplicationDidEnterBackgroundNotification, &QEMAppStateManagerImpl::didEnterBackground},
      {platform::storage::kApplicationWillTerminateNotification, &QEMAppStateManagerImpl::willTerminate},
  };
  std::weak_ptr<QEMAppStateManagerImpl> weakSelf = weak_from_this();
  for (const auto& [name, handler] : handlers) {
    auto method = handler;
    observers_.push_back(notificationCenter_.addObserver(name, nullptr, nullptr, [weakSelf, method](const auto&) {
      if (auto self = weakSelf.lock()) ((*self).*method)();
    }));
  }
}

void QEMAppStateManagerImpl::updateApplicationState() {
  if (platform::dispatch::isMainThread()) {
    deriveApplicationState();
    return;
  }
  std::weak_ptr<QEMAppStateManagerImpl> weakSelf = weak_from_this();
  QEMDispatch::hostInstance()->mainQueue()->async([weakSelf] {
    if (auto self = weakSelf.lock()) self->deriveApplicationState();
  });
}

void QEMAppStateManagerImpl::deriveApplicationState() {
  std::lock_guard lock(mutex_);
  if (!platformState_ || !platformState_->hasSharedApplication()) {
    applicationState_ = QEMApplicationStateUnknown;
    return;
  }
  switch (platformState_->applicationState()) {
    case QEMPlatformApplicationStateActive:
      applicationState_ = QEMApplicationStateActive;
      break;
    case QEMPlatformApplicationStateInactive:
      applicationState_ = QEMApplicationStateInactive;
      break;
    case QEMPlatformApplicationStateBackground:
      applicationState_ = QEMApplicationStateBackground;
      break;
    default:
      applicationState_ = QEMApplicationStateUnknown;
      QEM_LOG_HOST_FAULT("Unknown application state.");
      break;
  }
}

int64_t QEMAppStateManagerImpl::applicationState() {
  std::lock_guard lock(mutex_);
  if (platform::dispatch::isMainThread() && platformState_ && platformState_->hasSharedApplication()) {
    deriveApplicationState();
  }
  return applicationState_;
}

void QEMAppStateManagerImpl::addListener(const std::shared_ptr<QEMAppStateListener>& listener) {
  if (!listener) return;
  std::lock_guard lock(mutex_);
  std::erase_if(appStateListeners_, [](const auto& weak) { return weak.expired(); });
  const bool present = std::any_of(appStateListeners_.begin(), appStateListeners_.end(),
                                   [&](const auto& weak) { return weak.lock() == listener; });
  if (!present) appStateListeners_.push_back(listener);
}

void QEMAppStateManagerImpl::removeListener(const std::shared_ptr<QEMAppStateListener>& listener) {
  if (!listener) return;
  std::lock_guard lock(mutex_);
  std::erase_if(appStateListeners_, [&](const auto& weak) {
    auto strong = weak.lock();
    return !strong || strong == listener;
  });
}

void QEMAppStateManagerImpl::fireAppStateListenerEvent(ListenerCallback callback) {
  std::vector<std::shared_ptr<QEMAppStateListener>> listeners;
  {
    std::lock_guard lock(mutex_);
    for (const auto& weak : appStateListeners_) {
      if (auto listener = weak.lock()) listeners.push_back(std::move(listener));
    }
  }
  for (const auto& listener : listeners) ((*listener).*callback)(*this);
}

void QEMAppStateManagerImpl::didFinishLaunching() {
  updateApplicationState();
  fireAppStateListenerEvent(&QEMAppStateListener::appStateManagerAppDidFinishLaunching);
}

void QEMAppStateManagerImpl::didBecomeActive() {
  updateApplicationState();
  bool entering;
  {
    std::lock_guard lock(mutex_);
    entering = isEnteringForeground_;
  }
  if (entering) didEnterForeground();
  fireAppStateListenerEvent(&QEMAppStateListener::appStateManagerAppDidBecomeActive);
}

void QEMAppStateManagerImpl::willResignActive() {
  fireAppStateListenerEvent(&QEMAppStateListener::appStateManagerAppWillResignActive);
}

void QEMAppStateManagerImpl::willEnterForeground() {
  {
    std::lock_guard lock(mutex_);
    isEnteringForeground_ = true;
  }
  fireAppStateListenerEvent(&QEMAppStateListener::appStateManagerAppWillEnterForeground);
  eventuallyCallDidEnterForeground();
}

void QEMAppStateManagerImpl::didEnterForeground() {
  {
    std::lock_guard lock(mutex_);
    isEnteringForeground_ = false;
  }
  fireAppStateListenerEvent(&QEMAppStateListener::appStateManagerAppDidEnterForeground);
}

void QEMAppStateManagerImpl::didEnterBackground() {
  updateApplicationState();
  {
    std::lock_guard lock(mutex_);
    isEnteringForeground_ = false;
  }
  fireAppStateListenerEvent(&QEMAppStateListener::appStateManagerAppDidEnterBackground);
}

void QEMAppStateManagerImpl::willTerminate() {
  {
    std::lock_guard lock(mutex_);
    isEnteringForeground_ = false;
  }
  fireAppStateListenerEvent(&QEMAppStateListener::appStateManagerAppWillTerminate);
}

void QEMAppStateManagerImpl::eventuallyCallDidEnterForeground() {
  bool entering;
  int64_t state;
  {
    std::lock_guard lock(mutex_);
    entering = isEnteringForeground_;
    state = applicationState_;
  }
  if (!entering) return;
  if (state == QEMApplicationStateActive) {
    didEnterForeground();
    return;
  }
  std::weak_ptr<QEMAppStateManagerImpl> weakSelf = weak_from_this();
  QEMDispatch::hostInstance()->mainQueue()->after(kForegroundPollInterval, [weakSelf] {
    if (auto self = weakSelf.lock()) self->eventuallyCallDidEnterForeground();
  });
}
