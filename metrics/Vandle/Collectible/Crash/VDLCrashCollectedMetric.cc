#include "metrics/Vandle/Collectible/Crash/VDLCrashCollectedMetric.h"

#include <cstdio>
#include <functional>

#include "qem/Services/CrashReport/VDLMetricExtension.h"

namespace {

std::string applicationStateName(int64_t state) {
  switch (state) {
    case 1:
      return "active";
    case 2:
      return "inactive";
    case 3:
      return "background";
    default:
      return "unknown";
  }
}

std::string lowPowerModeName(int64_t mode) {
  switch (mode) {
    case 1:
      return "off";
    case 2:
      return "on";
    default:
      return "unknown";
  }
}

}  // namespace

VDLCrashCollectedMetric::VDLCrashCollectedMetric(int64_t applicationState, int64_t lowPowerMode,
                                                 std::shared_ptr<const VDLMetricExtension> metricExtension,
                                                 uint64_t crashCount, uint64_t startSamples)
    : VDLCollectedMetric(applicationState, lowPowerMode, std::move(metricExtension)),
      crashCount_(crashCount),
      startSamples_(startSamples) {}

std::map<std::string, std::string> VDLCrashCollectedMetric::metricsProperties() const {
  return {{"crashCount", std::to_string(crashCount_)}, {"startSamples", std::to_string(startSamples_)}};
}

std::shared_ptr<VDLSystemHealthMessage> VDLCrashCollectedMetric::metricsSystemHealthMessageWithEventContext(
    const VDLEventContextRef& eventContext) const {
  auto message = VDLCollectedMetric::metricsSystemHealthMessageWithEventContext(eventContext);
  message->crashMetric.crashCount = crashCount_;
  message->crashMetric.startSamples = startSamples_;
  return message;
}

std::string VDLCrashCollectedMetric::description() const {
  char head[64];
  std::snprintf(head, sizeof head, "<VDLCrashCollectedMetric:%p", static_cast<const void*>(this));
  return std::string(head) + "\n\tapplicationState=" + applicationStateName(applicationState()) +
         "\n\tlowPowerModeEnabled=" + lowPowerModeName(lowPowerMode()) +
         "\n\tmetricExtension=" + (metricExtension() ? "set" : "none") +
         "\n\tcrashCount=" + std::to_string(crashCount_) + "\n\tstartSamples=" + std::to_string(startSamples_) +
         "\n>";
}

size_t VDLCrashCollectedMetric::hash() const {
  const size_t extensionHash = metricExtension() ? std::hash<std::string>()(metricExtension()->serialize()) : 0;
  return static_cast<size_t>(applicationState()) + static_cast<size_t>(lowPowerMode()) + extensionHash +
         static_cast<size_t>(crashCount_) + static_cast<size_t>(startSamples_);
}

bool VDLCrashCollectedMetric::isEqual(const VDLCollectedMetric* other) const {
  if (other == this) return true;
  auto* metric = dynamic_cast<const VDLCrashCollectedMetric*>(other);
  if (!metric) return false;
  const auto& a = metricExtension();
  const auto& b = metric->metricExtension();
  const bool extensionsEqual = (!a && !b) || (a && b && a->serialize() == b->serialize());
  return applicationState() == metric->applicationState() && lowPowerMode() == metric->lowPowerMode() &&
         extensionsEqual && crashCount_ == metric->crashCount_ && startSamples_ == metric->startSamples_;
}
