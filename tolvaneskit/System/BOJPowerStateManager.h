#pragma once

// Follows the device's low-power mode: tells the video capturer to switch
// its capture resolution and reports impressions 2803 (on), 2804 (off) and,
// once per manager, 8748 (seen on).
// Threading: made on the main queue; changes are applied on the main queue;
// lowPowerModeEnabled() may be read from any thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/device/Device.h"

// The capturer side the manager drives.
class BOJLowPowerModeCapturer {
 public:
  virtual ~BOJLowPowerModeCapturer() = default;
  virtual void setCaptureResolutionForLowPowerMode(bool lowPowerMode) = 0;
};

using BOJReportImpression = std::function<void(int32_t impression)>;

inline constexpr int32_t kBOJImpressionLowPowerModeOn = 2803;
inline constexpr int32_t kBOJImpressionLowPowerModeOff = 2804;
inline constexpr int32_t kBOJImpressionLowPowerModeSeen = 8748;

class BOJPowerStateManager : public std::enable_shared_from_this<BOJPowerStateManager> {
 public:
  // Reads the mode once now and follows |power|'s changes (the host's power
  // source when null).
  static std::shared_ptr<BOJPowerStateManager> create(std::shared_ptr<BOJLowPowerModeCapturer> capturer,
                                                      BOJReportImpression reportImpression,
                                                      std::shared_ptr<platform::device::PowerSource> power = nullptr);

  bool lowPowerModeEnabled() const { return lowPowerModeEnabled_.load(); }
  // Any thread: schedules updateLowPowerModeEnabled() on the main queue.
  void didChangePowerMode();
  // Main queue.
  void updateLowPowerModeEnabled();
  void reportPowerModeHasOn();

 private:
  BOJPowerStateManager(std::shared_ptr<BOJLowPowerModeCapturer> capturer, BOJReportImpression reportImpression,
                       std::shared_ptr<platform::device::PowerSource> power);
  void report(int32_t impression);

  const std::shared_ptr<BOJLowPowerModeCapturer> capturer_;
  const BOJReportImpression reportImpression_;
  const std::shared_ptr<platform::device::PowerSource> power_;
  std::shared_ptr<void> observation_;
  std::atomic<bool> lowPowerModeEnabled_{false};
  std::atomic<bool> reportedLowPowerMode_{false};
};
