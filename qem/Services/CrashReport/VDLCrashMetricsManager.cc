#include "qem/Services/CrashReport/VDLCrashMetricsManager.h"

#include "app/Logging/EUKLog.h"
#include "app/Logging/Host/VDLPerformanceLogging.h"
#include "qem/Services/CrashReport/VDLCrashCollectibleDenylist.h"
#include "qem/Services/CrashReport/VDLCrashpadCrashCollectibles.h"

void VDLEventScheduler::registerCallback(Callback callback, std::vector<int64_t> eventCodes) {
  if (!callback) return;
  auto shared = std::make_shared<Callback>(std::move(callback));
  std::lock_guard lock(mutex_);
  for (int64_t code : eventCodes) callbacks_.emplace(code, shared);
}

void VDLEventScheduler::fireEvent(int64_t eventCode) {
  std::vector<std::shared_ptr<Callback>> toRun;
  {
    std::lock_guard lock(mutex_);
    auto [first, last] = callbacks_.equal_range(eventCode);
    for (auto it = first; it != last; ++it) toRun.push_back(it->second);
  }
  auto context = std::make_shared<VDLEventContext>(eventCode);
  for (auto& callback : toRun) (*callback)(context);
}

size_t VDLEventScheduler::callbackCount(int64_t eventCode) const {
  std::lock_guard lock(mutex_);
  return callbacks_.count(eventCode);
}

std::shared_ptr<VDLCrashMetricsManager> VDLCrashMetricsManager::sharedInstance() {
  static auto* manager = new std::shared_ptr<VDLCrashMetricsManager>(create());
  return *manager;
}

std::shared_ptr<VDLCrashMetricsManager> VDLCrashMetricsManager::create() {
  std::shared_ptr<VDLCrashMetricsManager> manager(new VDLCrashMetricsManager());
  manager->registerInstantCollectibleType(VDLCrashpadCrashInstantCollectible::collectibleType(),
                                          [](std::weak_ptr<VDLCollectibleManager> owner) {
                                            return VDLCrashpadCrashInstantCollectible::initWithManager(owner);
                                          });
  return manager;
}

VDLCrashMetricsManager::VDLCrashMetricsManager() : scheduler_(std::make_shared<VDLEventScheduler>()) {}

void VDLCrashMetricsManager::registerInstantCollectibleType(int64_t type, InstantCollectibleFactory factory) {
  std::lock_guard lock(mutex_);
  factories_[type] = std::move(factory);
  instantCollectibles_.erase(type);
}

void VDLCrashMetricsManager::collectType(int64_t type, const VandleName& name) {
  std::shared_ptr<VDLInstantCollectible> collectible;
  {
    std::lock_guard lock(mutex_);
    auto& slot = instantCollectibles_[type];
    if (!slot) {
      auto factory = factories_.find(type);
      if (factory != factories_.end()) slot = factory->second(weak_from_this());
    }
    collectible = slot;
  }
  if (!collectible) {
    EUK_LOG_WITH_METADATA(EUKLogLevelError, VDLLogMetadata(), "No instant collectible of type %lld.",
                          static_cast<long long>(type));
    return;
  }
  collectible->collectWithEventContext(std::make_shared<VDLEventContext>(name.name));
}

void VDLCrashMetricsManager::setUpCrashContinuousCollectible() {
  if (VDLCrashpadCrashContinuousCollectibleIsDenylisted()) return;
  std::shared_ptr<VDLCrashpadCrashContinuousCollectible> collectible;
  {
    std::lock_guard lock(mutex_);
    if (continuousCollectible_) return;
    continuousCollectible_ = VDLCrashpadCrashContinuousCollectible::initWithManager(weak_from_this());
    collectible = continuousCollectible_;
  }
  collectible->startCollecting();
}

std::shared_ptr<VDLCrashpadCrashContinuousCollectible> VDLCrashMetricsManager::crashContinuousCollectible() const {
  std::lock_guard lock(mutex_);
  return continuousCollectible_;
}

int64_t VDLCrashMetricsManager::applicationState() {
  std::lock_guard lock(mutex_);
  return applicationState_;
}

void VDLCrashMetricsManager::setApplicationState(int64_t state) {
  std::lock_guard lock(mutex_);
  applicationState_ = state;
}

int64_t VDLCrashMetricsManager::lowPowerMode() { return VDLLowPowerModeService().lowPowerMode(); }

void VDLCrashMetricsManager::transmitCollectedMetric(const std::shared_ptr<const VDLCollectedMetric>& metric,
                                                     const VDLEventContextRef& eventContext) {
  if (!metric) return;
  TransmissionObserver observer;
  {
    std::lock_guard lock(mutex_);
    observer = observer_;
  }
  auto message = metric->metricsSystemHealthMessageWithEventContext(eventContext);
  if (message && message->crashMetric.isUsingCrashpad) {
    EUK_LOG_WITH_METADATA(EUKLogLevelInfo, VDLLogMetadata(),
                          "Crash metric: crashes %llu, start samples %llu, launch samples %llu.",
                          static_cast<unsigned long long>(message->crashMetric.crashCount.value_or(0)),
                          static_cast<unsigned long long>(message->crashMetric.startSamples.value_or(0)),
                          static_cast<unsigned long long>(message->crashMetric.launchSamples.value_or(0)));
  }
  if (observer) observer(metric, eventContext);
}

void VDLCrashMetricsManager::setTransmissionObserver(TransmissionObserver observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}
