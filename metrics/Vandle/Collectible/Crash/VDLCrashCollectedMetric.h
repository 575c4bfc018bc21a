#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "qem/Services/CrashReport/VDLCollection.h"

// The crash count of the older crash path and the start samples, as one
// transmitted metric. Immutable.
class VDLCrashCollectedMetric : public VDLCollectedMetric {
 public:
  VDLCrashCollectedMetric(int64_t applicationState, int64_t lowPowerMode,
                          std::shared_ptr<const VDLMetricExtension> metricExtension, uint64_t crashCount,
                          uint64_t startSamples);

  uint64_t crashCount() const { return crashCount_; }
  uint64_t startSamples() const { return startSamples_; }

  // {"crashCount": n, "startSamples": n}, as decimal text.
  std::map<std::string, std::string> metricsProperties() const override;
  std::shared_ptr<VDLSystemHealthMessage> metricsSystemHealthMessageWithEventContext(
      const VDLEventContextRef& eventContext) const override;
  bool shouldUseUnknownValueBackwardsCompatibility() const override { return false; }

  std::string description() const;
  size_t hash() const;
  bool isEqual(const VDLCollectedMetric* other) const;

 private:
  const uint64_t crashCount_;
  const uint64_t startSamples_;
};
