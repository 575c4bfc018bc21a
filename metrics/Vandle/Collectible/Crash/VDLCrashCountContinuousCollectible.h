#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "qem/Services/CrashReport/VDLCollection.h"

class VDLBreakpadControllerProxy;

// metrics/VDLCoreManager.h still declares a name-only stand-in of this
// collectible at global scope; the real one lives in this namespace until
// that stand-in is removed (then a global using-declaration replaces it).
namespace metrics_vandle_collectible_crash {

// Reports the number of crashes of the older crash path once per launch
// (when the application did launch), and one start sample when collection
// starts.
class VDLCrashContinuousCollectible : public VDLContinuousCollectible,
                                      public std::enable_shared_from_this<VDLCrashContinuousCollectible> {
 public:
  static constexpr std::string_view className() { return "VDLCrashContinuousCollectible"; }

  // Over VDLBreakpadController::sharedInstance().
  static std::shared_ptr<VDLCrashContinuousCollectible> initWithManager(std::weak_ptr<VDLCollectibleManager> manager);
  // Null (and logged) without a proxy.
  static std::shared_ptr<VDLCrashContinuousCollectible> initWithManager(
      std::weak_ptr<VDLCollectibleManager> manager, std::shared_ptr<VDLBreakpadControllerProxy> breakpadProxy);
  ~VDLCrashContinuousCollectible() override;

  void startCollecting() override;
  void stopCollecting() override;
  void collectCrashesForScheduleEventContext(const VDLEventContextRef& eventContext);
  void transmitCrashCount(uint64_t crashCount, const VDLEventContextRef& eventContext);
  void transmitStartSamples(uint64_t samples, int64_t applicationState, int64_t lowPowerMode,
                            const VDLEventContextRef& eventContext);

  // Never transmitted directly: both log.
  std::map<std::string, std::string> metricsProperties() const;
  std::shared_ptr<VDLSystemHealthMessage> metricsSystemHealthMessageWithEventContext(
      const VDLEventContextRef& eventContext) const;

  bool isStarted() const;
  bool isScheduled() const;
  bool isCrashCountRegistered() const;
  const std::shared_ptr<VDLBreakpadControllerProxy>& breakpadProxy() const { return breakpadProxy_; }

  VDLCrashContinuousCollectible(std::weak_ptr<VDLCollectibleManager> manager,
                                std::shared_ptr<VDLBreakpadControllerProxy> breakpadProxy);

 private:
  const std::shared_ptr<VDLBreakpadControllerProxy> breakpadProxy_;
  mutable std::recursive_mutex lock_;
  bool scheduled_ = false;
  bool started_ = false;
  bool crashCountRegistered_ = false;
};

}  // namespace metrics_vandle_collectible_crash
