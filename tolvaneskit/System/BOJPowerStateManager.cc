#include "tolvaneskit/System/BOJPowerStateManager.h"

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"

std::shared_ptr<BOJPowerStateManager> BOJPowerStateManager::create(
    std::shared_ptr<BOJLowPowerModeCapturer> capturer, BOJReportImpression reportImpression,
    std::shared_ptr<platform::device::PowerSource> power) {
  if (!power) power = platform::device::defaultDevice().power;
  std::shared_ptr<BOJPowerStateManager> manager(
      new BOJPowerStateManager(std::move(capturer), std::move(reportImpression), std::move(power)));
  manager->updateLowPowerModeEnabled();
  std::weak_ptr<BOJPowerStateManager> weak = manager;
  manager->observation_ = manager->power_->observeLowPowerModeChanges([weak] {
    if (auto self = weak.lock()) self->didChangePowerMode();
  });
  EUK_LOG_INFO("BOJPowerStateManager: start monitoring low power mode.");
  return manager;
}

BOJPowerStateManager::BOJPowerStateManager(std::shared_ptr<BOJLowPowerModeCapturer> capturer,
                                           BOJReportImpression reportImpression,
                                           std::shared_ptr<platform::device::PowerSource> power)
    : capturer_(std::move(capturer)), reportImpression_(std::move(reportImpression)), power_(std::move(power)) {}

void BOJPowerStateManager::didChangePowerMode() {
  std::weak_ptr<BOJPowerStateManager> weak = weak_from_this();
  platform::dispatch::DispatchQueue::main()->async([weak] {
    if (auto self = weak.lock()) self->updateLowPowerModeEnabled();
  });
}

void BOJPowerStateManager::updateLowPowerModeEnabled() {
  const bool enabled = power_->lowPowerMode();
  if (enabled == lowPowerModeEnabled_.load()) return;
  lowPowerModeEnabled_ = enabled;
  EUK_LOG_INFO("BOJPowerStateManager: monitoring low power mode changed to %d.", static_cast<int>(enabled));
  if (capturer_) capturer_->setCaptureResolutionForLowPowerMode(enabled);
  report(enabled ? kBOJImpressionLowPowerModeOn : kBOJImpressionLowPowerModeOff);
  reportPowerModeHasOn();
}

void BOJPowerStateManager::reportPowerModeHasOn() {
  if (!lowPowerModeEnabled_.load()) return;
  if (reportedLowPowerMode_.exchange(true)) return;
  report(kBOJImpressionLowPowerModeSeen);
}

void BOJPowerStateManager::report(int32_t impression) {
  if (reportImpression_) reportImpression_(impression);
}
