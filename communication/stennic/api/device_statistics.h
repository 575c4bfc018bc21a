#pragma once

// What the media library asks about the device for its statistics and logs:
// the system monitor, the device load and the network state. The host
// implements them; the platform helper hands them out.
// Threading: called on the signalling thread and by the statistics code;
// implementations are safe to call from any thread.

#include <cstdint>
#include <optional>
#include <string>

class CallPerfLogEntry_DataPoint_SystemPressure;
class PixelArea;
class SystemInfoLogEntry_MobileDeviceInfo;
class SystemInfoLogEntry_VideoSupportInfo;

namespace stennic {

struct SystemInfo {
  std::string os_name;
  std::string os_version;
  std::string app_version;
  std::string device_model;
  std::optional<std::string> reserved_text;
  int32_t reserved_value = 0;
  bool operator==(const SystemInfo&) const = default;
};

class SystemMonitorInterface {
 public:
  virtual ~SystemMonitorInterface() = default;
  virtual SystemInfo GetSystemInfo() const = 0;
  virtual SystemInfoLogEntry_MobileDeviceInfo GetMobileDeviceInfo() const = 0;
  virtual SystemInfoLogEntry_VideoSupportInfo GetVideoSupportInfo() const = 0;
  virtual bool IsOnBattery() const = 0;
  // 0..100, or -1 when unknown.
  virtual int GetBatteryLevelPercent() const = 0;
  virtual int32_t reserved_a() const = 0;
  virtual intptr_t reserved_b() const = 0;
  virtual std::optional<int> GetDevicePerformanceTier() const = 0;
  virtual std::optional<int> reserved_c() const = 0;
  virtual std::optional<int> reserved_d() const = 0;
  virtual std::optional<int32_t> GetAudioOutputRoute() const = 0;
  virtual std::optional<PixelArea> GetCaptureResolution() const = 0;
  virtual std::optional<CallPerfLogEntry_DataPoint_SystemPressure> GetSystemPressure() const = 0;
};

class DeviceLoadProvider {
 public:
  virtual ~DeviceLoadProvider() = default;
  virtual std::optional<int> active_cores() const = 0;
  virtual int reserved_1() const = 0;
  virtual int reserved_2() const = 0;
  virtual std::optional<int> cpu_usage_percent() const = 0;
  virtual int reserved_3() const = 0;
  virtual int number_of_cores() const = 0;
  virtual int reserved_4() const = 0;
  virtual int reserved_5() const = 0;
  // 1 nominal, 2 fair, 3 serious, 4 critical.
  virtual int thermal_state() const = 0;
};

class NetworkStateProvider {
 public:
  virtual ~NetworkStateProvider() = default;
  virtual std::optional<int> reserved() const = 0;
  // The network type codes: 0 none, 2 Wi-Fi, 5 cellular, 6-8 and 13 by
  // radio generation.
  virtual int32_t radio_type() const = 0;
  virtual bool is_low_data_mode() const = 0;
  virtual void reserved_noop() = 0;
};

}  // namespace stennic
