#pragma once

// The least of the performance library's collection machinery that the crash
// collectibles plug into: event contexts, the scheduler, the manager's
// services, the system-health message and the collectible base classes.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qem/Services/CrashReport/VDLCrashpadServices.h"

class VDLMetricExtension;

// Scheduler event codes and event-context codes (1 to 16) used here.
enum VDLEventCode : int64_t {
  VDLEventCodeApplicationBecameActive = 1,
  VDLEventCodeApplicationDidLaunch = 2,
  VDLEventCodeCollectibleInitialization = 15,
  VDLEventCodeFirstForeground = 16,
};

// A metric name; names made from static text are safe to log verbatim.
struct VandleName {
  std::string name;
  bool safe = false;
  static VandleName safeName(std::string text) { return {std::move(text), true}; }
};

class VDLEventContext {
 public:
  explicit VDLEventContext(int64_t eventCode) : eventCode_(eventCode) {}
  explicit VDLEventContext(std::string name) : name_(std::move(name)) {}
  std::optional<int64_t> eventCode() const { return eventCode_; }
  const std::optional<std::string>& name() const { return name_; }

 private:
  std::optional<int64_t> eventCode_;
  std::optional<std::string> name_;
};

using VDLEventContextRef = std::shared_ptr<const VDLEventContext>;

class VDLMetricScheduler {
 public:
  using Callback = std::function<void(const VDLEventContextRef& eventContext)>;
  virtual ~VDLMetricScheduler() = default;
  virtual void registerCallback(Callback callback, std::vector<int64_t> eventCodes) = 0;
};

// The crash part of a system-health message.
struct VDLCrashMetric {
  bool isUsingCrashpad = false;
  std::optional<uint64_t> crashCount;
  std::optional<uint64_t> startSamples;
  std::optional<uint64_t> launchSamples;
  bool operator==(const VDLCrashMetric&) const = default;
};

struct VDLSystemHealthMessage {
  VDLEventContextRef eventContext;
  int64_t applicationState = 0;
  int64_t lowPowerMode = 0;
  // The serialised metric extension; empty when the metric had none.
  std::string metricExtension;
  VDLCrashMetric crashMetric;
  std::optional<VDLIosCrashReport> crashReport;
};

// A collected value ready for transmission.
class VDLCollectedMetric {
 public:
  VDLCollectedMetric(int64_t applicationState, int64_t lowPowerMode,
                     std::shared_ptr<const VDLMetricExtension> metricExtension)
      : applicationState_(applicationState), lowPowerMode_(lowPowerMode), metricExtension_(std::move(metricExtension)) {}
  virtual ~VDLCollectedMetric() = default;

  int64_t applicationState() const { return applicationState_; }
  int64_t lowPowerMode() const { return lowPowerMode_; }
  const std::shared_ptr<const VDLMetricExtension>& metricExtension() const { return metricExtension_; }

  // The base message for |eventContext|: state, low-power mode, extension.
  virtual std::shared_ptr<VDLSystemHealthMessage> metricsSystemHealthMessageWithEventContext(
      const VDLEventContextRef& eventContext) const;
  virtual std::map<std::string, std::string> metricsProperties() const { return {}; }
  virtual bool shouldUseUnknownValueBackwardsCompatibility() const { return false; }

 private:
  const int64_t applicationState_;
  const int64_t lowPowerMode_;
  const std::shared_ptr<const VDLMetricExtension> metricExtension_;
};

// What a collectible asks of the metrics core manager.
class VDLCollectibleManager {
 public:
  virtual ~VDLCollectibleManager() = default;
  virtual std::shared_ptr<VDLMetricScheduler> scheduler() = 0;
  virtual int64_t applicationState() = 0;
  virtual int64_t lowPowerMode() = 0;
  virtual void transmitCollectedMetric(const std::shared_ptr<const VDLCollectedMetric>& metric,
                                       const VDLEventContextRef& eventContext) = 0;
};

class VDLContinuousCollectible {
 public:
  explicit VDLContinuousCollectible(std::weak_ptr<VDLCollectibleManager> manager) : manager_(std::move(manager)) {}
  virtual ~VDLContinuousCollectible() = default;
  std::shared_ptr<VDLCollectibleManager> manager() const { return manager_.lock(); }
  virtual void startCollecting() = 0;
  virtual void stopCollecting() = 0;

 private:
  std::weak_ptr<VDLCollectibleManager> manager_;
};

class VDLInstantCollectible {
 public:
  explicit VDLInstantCollectible(std::weak_ptr<VDLCollectibleManager> manager) : manager_(std::move(manager)) {}
  virtual ~VDLInstantCollectible() = default;
  std::shared_ptr<VDLCollectibleManager> manager() const { return manager_.lock(); }
  virtual void collectWithEventContext(const VDLEventContextRef& eventContext) = 0;

 private:
  std::weak_ptr<VDLCollectibleManager> manager_;
};
