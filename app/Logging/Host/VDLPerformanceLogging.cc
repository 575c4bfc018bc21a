#include "app/Logging/Host/VDLPerformanceLogging.h"

#include <array>
#include <fstream>
#include <mutex>
#include <string>

#include "app/Logging/EUKLogMessage.h"
#include "app/Logging/EUKLogMetadata.h"
#include "app/Logging/EUKLogMultiplexer.h"

namespace {

constexpr std::array<const char*, 17> kEventCodeNames = {
    "VDLEventCodeUnknown",
    "VDLEventCodeApplicationBecameActive",
    "VDLEventCodeApplicationDidLaunch",
    "VDLEventCodeApplicationWillTerminate",
    "VDLEventCodeDidEnterBackground",
    "VDLEventCodeWillEnterForeground",
    "VDLEventCodeFirstRunLoopEnded",
    "VDLEventCodeViewControllerHid",
    "VDLEventCodeViewControllerShow",
    "VDLEventCodeAppReady",
    "VDLEventCodeViewControllerShowToHid",
    "VDLEventCodeApplicationForegroundToBackground",
    "VDLEventCodeNetworkStatsLimitReached",
    "VDLEventCodeDidReceiveMemoryWarning",
    "VDLEventDidReceiveMetricPayloads",
    "VDLEventCodeCollectibleInitialization",
    "VDLEventCodeCollectibleInitialization",
};
constexpr std::array<const char*, 3> kLowPowerModeNames = {"VDLLowPowerModeUnknown", "VDLLowPowerModeOff",
                                                           "VDLLowPowerModeOn"};
constexpr std::array<const char*, 4> kApplicationStateNames = {
    "VDLApplicationStateUnknown", "VDLApplicationStateActive", "VDLApplicationStateInactive",
    "VDLApplicationStateBackground"};

template <size_t N>
const char* nameOf(const std::array<const char*, N>& names, int64_t value, const char* otherwise) {
  if (value < 0 || value >= static_cast<int64_t>(N)) return otherwise;
  return names[static_cast<size_t>(value)];
}

std::optional<bool> platformLowPowerMode() {
  std::ifstream profile("/sys/firmware/acpi/platform_profile");
  std::string value;
  if (!(profile >> value)) return std::nullopt;
  return value == "low-power";
}

}  // namespace

const char* VDLEventCodeName(int64_t code) { return nameOf(kEventCodeNames, code, "bad event code"); }
const char* VDLLowPowerModeName(int64_t mode) { return nameOf(kLowPowerModeNames, mode, "VDLLowPowerModeInvalid"); }
const char* VDLApplicationStateName(int64_t state) {
  return nameOf(kApplicationStateNames, state, "VDLApplicationStateInvalid");
}

VDLLowPowerModeService::VDLLowPowerModeService(Reporter reporter)
    : reporter_(reporter ? std::move(reporter) : Reporter(platformLowPowerMode)) {}

VDLLowPowerMode VDLLowPowerModeService::lowPowerMode() const {
  return reporter_().value_or(false) ? VDLLowPowerModeOn : VDLLowPowerModeOff;
}

std::shared_ptr<EUKLogMetadata> VDLLogMetadata() {
  static const auto* metadata =
      new std::shared_ptr<EUKLogMetadata>(EUKLogMetadata::metadataWithComponent(std::string(kVDLLogComponent)));
  return *metadata;
}

bool VDLLogFilter::allowLogMessage(const EUKLogMessage& message) {
  std::optional<std::string> component = message.component();
  if (!component || !component->starts_with(kVDLLogComponent)) return true;
  return message.level() >= allowedLogLevel_;
}

std::shared_ptr<VDLLogFilter> VDLInstallLogFilter(uint64_t level) {
  static std::once_flag once;
  static std::array<std::shared_ptr<VDLLogFilter>, 4>* filters = nullptr;
  std::call_once(once, [] {
    filters = new std::array<std::shared_ptr<VDLLogFilter>, 4>{
        std::make_shared<VDLLogFilter>(1), std::make_shared<VDLLogFilter>(2), std::make_shared<VDLLogFilter>(3),
        std::make_shared<VDLLogFilter>(4)};
    EUKLogMultiplexer::sharedInstance()->addLogFilter((*filters)[2]);
  });
  const uint64_t clamped = level < 1 ? 1 : (level > 4 ? 4 : level);
  return (*filters)[clamped - 1];
}
