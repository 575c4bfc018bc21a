#include "metrics/Vandle/Collectible/Crash/VDLCrashCountContinuousCollectible.h"

#include "app/Logging/EUKLog.h"
#include "metrics/Vandle/Collectible/Crash/VDLBreakpadControllerProxy.h"
#include "metrics/Vandle/Collectible/Crash/VDLCrashCollectedMetric.h"
#include "platform/dispatch/DispatchQueue.h"

namespace metrics_vandle_collectible_crash {

namespace {
constexpr const char* kCollectibleClassName = "VDLCrashContinuousCollectible";
}

std::shared_ptr<VDLCrashContinuousCollectible> VDLCrashContinuousCollectible::initWithManager(
    std::weak_ptr<VDLCollectibleManager> manager) {
  return initWithManager(std::move(manager), VDLBreakpadController::sharedInstance());
}

std::shared_ptr<VDLCrashContinuousCollectible> VDLCrashContinuousCollectible::initWithManager(
    std::weak_ptr<VDLCollectibleManager> manager, std::shared_ptr<VDLBreakpadControllerProxy> breakpadProxy) {
  if (!breakpadProxy) {
    EUK_LOG_FAULT("%@ requires a VDLBreakpadControllerProxy", kCollectibleClassName);
    return nullptr;
  }
  return std::make_shared<VDLCrashContinuousCollectible>(std::move(manager), std::move(breakpadProxy));
}

VDLCrashContinuousCollectible::VDLCrashContinuousCollectible(std::weak_ptr<VDLCollectibleManager> manager,
                                                             std::shared_ptr<VDLBreakpadControllerProxy> breakpadProxy)
    : VDLContinuousCollectible(std::move(manager)), breakpadProxy_(std::move(breakpadProxy)) {}

VDLCrashContinuousCollectible::~VDLCrashContinuousCollectible() { stopCollecting(); }

void VDLCrashContinuousCollectible::startCollecting() {
  std::lock_guard lock(lock_);
  if (started_) {
    EUK_LOG_FAULT("%@ already started.", kCollectibleClassName);
    return;
  }
  auto manager = this->manager();
  if (!scheduled_ && manager) {
    std::weak_ptr<VDLCrashContinuousCollectible> weakSelf = weak_from_this();
    manager->scheduler()->registerCallback(
        [weakSelf](const VDLEventContextRef& eventContext) {
          if (auto self = weakSelf.lock()) self->collectCrashesForScheduleEventContext(eventContext);
        },
        {VDLEventCodeApplicationDidLaunch});
    scheduled_ = true;
  }
  started_ = true;
  if (manager) {
    transmitStartSamples(1, manager->applicationState(), manager->lowPowerMode(),
                         std::make_shared<VDLEventContext>(static_cast<int64_t>(VDLEventCodeCollectibleInitialization)));
  }
}

void VDLCrashContinuousCollectible::stopCollecting() {
  std::lock_guard lock(lock_);
  started_ = false;
}

void VDLCrashContinuousCollectible::collectCrashesForScheduleEventContext(const VDLEventContextRef& eventContext) {
  std::lock_guard lock(lock_);
  if (!started_ || crashCountRegistered_) return;
  crashCountRegistered_ = true;
  std::weak_ptr<VDLCrashContinuousCollectible> weakSelf = weak_from_this();
  breakpadProxy_->reportCrashCountCompleteOnQueue(
      platform::dispatch::DispatchQueue::main(), [weakSelf, eventContext](uint64_t crashCount) {
        auto self = weakSelf.lock();
        if (!self) return false;
        std::lock_guard lock(self->lock_);
        if (!self->started_) return false;
        self->transmitCrashCount(crashCount, eventContext);
        return true;
      });
}

void VDLCrashContinuousCollectible::transmitCrashCount(uint64_t crashCount, const VDLEventContextRef& eventContext) {
  if (crashCount == 0) return;
  auto manager = this->manager();
  if (!manager) return;
  manager->transmitCollectedMetric(std::make_shared<VDLCrashCollectedMetric>(0, 0, nullptr, crashCount, 0),
                                   eventContext);
}

void VDLCrashContinuousCollectible::transmitStartSamples(uint64_t samples, int64_t applicationState,
                                                         int64_t lowPowerMode, const VDLEventContextRef& eventContext) {
  if (samples == 0) return;
  auto manager = this->manager();
  if (!manager) return;
  manager->transmitCollectedMetric(
      std::make_shared<VDLCrashCollectedMetric>(applicationState, lowPowerMode, nullptr, 0, samples), eventContext);
}

std::map<std::string, std::string> VDLCrashContinuousCollectible::metricsProperties() const {
  EUK_LOG_FAULT("%@ should not be directly transmitted.", kCollectibleClassName);
  return {};
}

std::shared_ptr<VDLSystemHealthMessage> VDLCrashContinuousCollectible::metricsSystemHealthMessageWithEventContext(
    const VDLEventContextRef&) const {
  EUK_LOG_FAULT("%@ should not be directly transmitted.", kCollectibleClassName);
  return nullptr;
}

bool VDLCrashContinuousCollectible::isStarted() const {
  std::lock_guard lock(lock_);
  return started_;
}

bool VDLCrashContinuousCollectible::isScheduled() const {
  std::lock_guard lock(lock_);
  return scheduled_;
}

bool VDLCrashContinuousCollectible::isCrashCountRegistered() const {
  std::lock_guard lock(lock_);
  return crashCountRegistered_;
}

}  // namespace metrics_vandle_collectible_crash
