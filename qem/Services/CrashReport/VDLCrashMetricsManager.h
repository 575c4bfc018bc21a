#pragma once

// The least of the metrics core manager that crash collection needs beyond
// what metrics/VDLCoreManager offers: a scheduler of lifecycle events, the
// application state and low-power mode, instant collection by collectible
// type, and transmission (kept and logged here: the metrics upload path is
// not part of this build).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "qem/Services/CrashReport/VDLCollection.h"

class VDLCrashpadCrashContinuousCollectible;

// Callbacks by event code, run on the thread that fires the event.
class VDLEventScheduler : public VDLMetricScheduler {
 public:
  void registerCallback(Callback callback, std::vector<int64_t> eventCodes) override;
  void fireEvent(int64_t eventCode);
  size_t callbackCount(int64_t eventCode) const;

 private:
  mutable std::mutex mutex_;
  std::multimap<int64_t, std::shared_ptr<Callback>> callbacks_;
};

class VDLCrashMetricsManager : public VDLCollectibleManager,
                               public std::enable_shared_from_this<VDLCrashMetricsManager> {
 public:
  using InstantCollectibleFactory =
      std::function<std::shared_ptr<VDLInstantCollectible>(std::weak_ptr<VDLCollectibleManager> manager)>;
  using TransmissionObserver =
      std::function<void(const std::shared_ptr<const VDLCollectedMetric>&, const VDLEventContextRef&)>;

  static std::shared_ptr<VDLCrashMetricsManager> sharedInstance();
  // Knows collectible type 5, the crash instant collectible over the
  // registry's crash-reporting service.
  static std::shared_ptr<VDLCrashMetricsManager> create();

  void registerInstantCollectibleType(int64_t type, InstantCollectibleFactory factory);
  // Makes the instant collectible of |type| once and asks it to collect with
  // an event context named |name|. Unknown types are logged.
  void collectType(int64_t type, const VandleName& name);

  // Creates and starts the crash continuous collectible unless the core
  // manager's denylist leaves it out. Once per manager.
  void setUpCrashContinuousCollectible();
  std::shared_ptr<VDLCrashpadCrashContinuousCollectible> crashContinuousCollectible() const;

  std::shared_ptr<VDLMetricScheduler> scheduler() override { return scheduler_; }
  const std::shared_ptr<VDLEventScheduler>& eventScheduler() const { return scheduler_; }
  int64_t applicationState() override;
  void setApplicationState(int64_t state);
  int64_t lowPowerMode() override;
  void transmitCollectedMetric(const std::shared_ptr<const VDLCollectedMetric>& metric,
                               const VDLEventContextRef& eventContext) override;
  void setTransmissionObserver(TransmissionObserver observer);

 private:
  VDLCrashMetricsManager();

  const std::shared_ptr<VDLEventScheduler> scheduler_;
  mutable std::mutex mutex_;
  int64_t applicationState_ = 0;
  std::map<int64_t, InstantCollectibleFactory> factories_;
  std::map<int64_t, std::shared_ptr<VDLInstantCollectible>> instantCollectibles_;
  std::shared_ptr<VDLCrashpadCrashContinuousCollectible> continuousCollectible_;
  TransmissionObserver observer_;
};
