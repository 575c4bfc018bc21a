#pragma once

// What the kit answers when the media library asks about the device: model
// and screen, battery, capture resolution and system pressure, audio route,
// performance tier. Fed by BOJUIEventMonitor (screen size), the audio route
// monitor and the signalling object (capture resolution and pressure).
// Threading: any thread. Every stored value is guarded by one lock, since
// the setters run on the main queue and the readers on the signalling
// thread and the statistics code.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "communication/stennic/api/device_statistics.h"
#include "platform/device/Device.h"

class SystemInfoLogEntry_MobileDeviceInfo;
class SystemInfoLogEntry_VideoSupportInfo;
class PixelArea;
class CallPerfLogEntry_DataPoint_SystemPressure;
class BOJPowerStateManager;

// OS name and version, application long version, device model; the
// reserved members stay empty and 0.
using BOJSystemInfo = stennic::SystemInfo;

// The capture device's system-pressure state.
struct BOJCaptureSystemPressureState {
  enum class Level { kNominal, kFair, kSerious, kCritical, kShutdown, kOther };
  Level level = Level::kNominal;
  bool systemTemperature = false;
  bool peakPower = false;
  bool depthModuleTemperature = false;
};

// The first output port of the current audio route.
enum class BOJAudioOutputPort {
  kBuiltInSpeaker,
  kBluetoothA2DP,
  kBluetoothLE,
  kBluetoothHandsFree,
  kHeadphones,
  kThunderbolt,
  kUSBAudio,
  kBuiltInReceiver,
  kOther,
};
// 2 speaker, 4 Bluetooth, 1 headphones or Thunderbolt, 5 USB, else 0.
int32_t BOJAudioRouteCodeForPort(BOJAudioOutputPort port);

// The device performance tier of a model identifier (0 when not in the
// table, which holds phone and tablet models only).
class BOJResourceAdaptation {
 public:
  static int getDevicePerformanceTier(const std::string& modelIdentifier);
};

struct BOJSystemMonitorParams {
  // Null members: the host's device.
  platform::device::Device device;
  bool isPhone = false;
  bool hasFrontCamera = false;
  bool hasBackCamera = false;
  std::string appLongVersion;
};

class BOJSystemMonitor : public stennic::SystemMonitorInterface {
 public:
  BOJSystemMonitor(std::shared_ptr<BOJPowerStateManager> powerStateManager, BOJSystemMonitorParams params);
  ~BOJSystemMonitor() override;

  BOJSystemInfo GetSystemInfo() const override;
  SystemInfoLogEntry_MobileDeviceInfo GetMobileDeviceInfo() const override;
  // Empty: the kit's hardware codec tests answer false in this build.
  SystemInfoLogEntry_VideoSupportInfo GetVideoSupportInfo() const override;
  bool IsOnBattery() const override;
  // The level × 100 rounded half away from zero, or -1 when unknown.
  int GetBatteryLevelPercent() const override;
  int32_t reserved_a() const override { return 0; }
  intptr_t reserved_b() const override { return 0; }
  std::optional<int> GetDevicePerformanceTier() const override;
  std::optional<int> reserved_c() const override { return std::nullopt; }
  std::optional<int> reserved_d() const override { return std::nullopt; }
  // None until the audio route monitor's first notification.
  std::optional<int32_t> GetAudioOutputRoute() const override;
  std::optional<PixelArea> GetCaptureResolution() const override;
  std::optional<CallPerfLogEntry_DataPoint_SystemPressure> GetSystemPressure() const override;

  void SetScreenSize(int width, int height);
  void SetAudioOutputRoute(int32_t code);
  void SetCaptureResolution(int width, int height);
  void SetSystemPressureState(std::optional<BOJCaptureSystemPressureState> state);

  // The battery percentage rule on its own.
  static int batteryLevelPercent(double level);

 private:
  struct Stored;
  const platform::device::Device device_;
  mutable std::mutex mutex_;
  std::unique_ptr<Stored> stored_;
  const std::shared_ptr<BOJPowerStateManager> powerStateManager_;
};

// Follows screen-size changes (a desktop's window or display change stands
// in for an orientation change). Holds the monitor without owning it.
class BOJUIEventMonitor {
 public:
  BOJUIEventMonitor(BOJSystemMonitor* monitor, std::shared_ptr<platform::device::DeviceIdentity> identity = nullptr);
  // Reads the screen size and hands it, truncated, to the monitor.
  void orientationChanged();

 private:
  BOJSystemMonitor* const monitor_;
  const std::shared_ptr<platform::device::DeviceIdentity> identity_;
};

// Hands audio route changes to the monitor. Linux reports no route, so the
// owner calls audioRouteChanged when its audio layer learns one.
class BOJAudioRouteMonitor {
 public:
  explicit BOJAudioRouteMonitor(BOJSystemMonitor* monitor) : monitor_(monitor) {}
  void audioRouteChanged(BOJAudioOutputPort firstOutput);

 private:
  BOJSystemMonitor* const monitor_;
};
