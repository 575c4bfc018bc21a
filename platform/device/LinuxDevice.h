#pragma once

// The Linux readers behind platform/device/Device.h. Each reads below a root
// folder ("/" on the host) so tests point it at a temporary tree laid out
// like /proc, /sys and /etc.

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/device/Device.h"

namespace platform::dispatch {
class Clock;
}

namespace platform::device {

// Reads <root>/proc/self/{stat,status,task/*/stat,task/*/comm} and
// <root>/proc/uptime. Ticks per second come from sysconf unless given.
class LinuxProcessStatistics : public ProcessStatistics {
 public:
  explicit LinuxProcessStatistics(std::filesystem::path root = "/", long ticksPerSecond = 0);
  std::optional<double> cpuUsagePercent() override;
  std::optional<std::vector<ThreadSample>> threads() override;
  std::optional<uint64_t> residentBytes() override;

 private:
  struct State;
  const std::filesystem::path root_;
  const long ticksPerSecond_;
  std::mutex mutex_;
  std::shared_ptr<State> state_;
};

// Reads <root>/sys/devices/system/cpu/{possible,online} (falling back to the
// cpuN lines of <root>/proc/stat) and <root>/proc/meminfo.
class LinuxSystemStatistics : public SystemStatistics {
 public:
  explicit LinuxSystemStatistics(std::filesystem::path root = "/");
  int numberOfCores() override;
  int activeCores() override;
  std::optional<MemoryInfo> memory() override;

 private:
  const std::filesystem::path root_;
};

// Reads <root>/sys/class/thermal/thermal_zone*/{temp,trip_point_N_temp,
// trip_point_N_type}. The hottest zone decides: at or above a "critical"
// trip → critical, "hot" → serious, "passive" → fair, else nominal. No
// readable zone → unknown.
class LinuxThermalSource : public ThermalSource {
 public:
  explicit LinuxThermalSource(std::filesystem::path root = "/");
  ThermalState thermalState() override;

 private:
  const std::filesystem::path root_;
};

// Reads <root>/sys/class/power_supply/*/{type,status,capacity,online} and
// <root>/sys/firmware/acpi/platform_profile. Low-power mode: the platform
// profile is "low-power", or a battery is discharging with capacity_level
// "Low" or "Critical". Sysfs sends no change signal, so observers are told
// on every poll that finds the mode changed (polling runs while an observer
// lives, on |clock|, the process clock when null).
class LinuxPowerSource : public PowerSource {
 public:
  explicit LinuxPowerSource(std::filesystem::path root = "/",
                            std::shared_ptr<dispatch::Clock> clock = nullptr,
                            std::chrono::milliseconds pollInterval = std::chrono::seconds(10));
  ~LinuxPowerSource() override;
  BatteryStatus battery() override;
  bool lowPowerMode() override;
  std::shared_ptr<void> observeLowPowerModeChanges(std::function<void()> onChange) override;

 private:
  struct Poller;
  const std::filesystem::path root_;
  std::shared_ptr<dispatch::Clock> clock_;
  const std::chrono::milliseconds pollInterval_;
  std::shared_ptr<Poller> poller_;
};

// uname (or the fixed values given, for tests), <root>/etc/os-release (then
// <root>/usr/lib/os-release) and the screen size setting.
class LinuxDeviceIdentity : public DeviceIdentity {
 public:
  struct Uname {
    std::string sysname;
    std::string release;
    std::string machine;
  };
  explicit LinuxDeviceIdentity(std::filesystem::path root = "/",
                               ScreenSize screen = kDefaultScreenSize,
                               std::optional<Uname> uname = std::nullopt);
  std::string modelIdentifier() override;
  std::string systemName() override;
  std::string kernelRelease() override;
  std::string osName() override;
  std::string osVersion() override;
  ScreenSize screenSize() override;

  static constexpr ScreenSize kDefaultScreenSize{1280, 720};

 private:
  const std::filesystem::path root_;
  const ScreenSize screen_;
  Uname uname_;
};

// A Device of the readers above over |root|.
Device makeLinuxDevice(const std::filesystem::path& root = "/",
                       ScreenSize screen = LinuxDeviceIdentity::kDefaultScreenSize);

}  // namespace platform::device
