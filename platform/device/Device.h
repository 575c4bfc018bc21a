#pragma once

// Device facts the call kit reports with its logs and statistics: process
// and thread CPU load, memory, core counts, thermal state, battery and
// low-power mode, device model, OS version and screen size.
//
// Threading: every interface here may be called from any thread; the
// implementations guard their own state. Values that cannot be read (no such
// file, garbled content) come back as "unknown" (an empty optional, -1, or
// the kUnknown enumerator), never as an error or a crash.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::device {

// One thread of this process.
struct ThreadSample {
  int64_t id = 0;        // kernel thread id
  std::string name;      // empty when unknown
  double cpuPercent = 0; // share of one core since the previous sample
  int priority = 0;      // kernel priority (the "priority" field of stat)
  bool operator==(const ThreadSample&) const = default;
};

// This process, from /proc/self/stat, /proc/self/task and /proc/self/status.
class ProcessStatistics {
 public:
  virtual ~ProcessStatistics() = default;
  // CPU used by the whole process, in percent of one core (may pass 100 on
  // several cores), since the previous call; the first call measures since
  // the process started. Empty when unreadable.
  virtual std::optional<double> cpuUsagePercent() = 0;
  // Every thread of the process, with its CPU share since the previous call
  // of threads(). Empty when the thread list cannot be read.
  virtual std::optional<std::vector<ThreadSample>> threads() = 0;
  // Resident set size in bytes.
  virtual std::optional<uint64_t> residentBytes() = 0;
};

struct MemoryInfo {
  uint64_t totalBytes = 0;
  uint64_t freeBytes = 0;
  uint64_t availableBytes = 0;
  uint64_t activeBytes = 0;
  uint64_t inactiveBytes = 0;
  bool operator==(const MemoryInfo&) const = default;
};

// The host, from /proc/stat, /sys/devices/system/cpu and /proc/meminfo.
class SystemStatistics {
 public:
  virtual ~SystemStatistics() = default;
  // Cores the machine has (possible CPUs); 0 when unknown.
  virtual int numberOfCores() = 0;
  // Cores online now; 0 when unknown.
  virtual int activeCores() = 0;
  virtual std::optional<MemoryInfo> memory() = 0;
};

enum class ThermalState { kUnknown, kNominal, kFair, kSerious, kCritical };

// From /sys/class/thermal: the hottest zone against its trip points.
class ThermalSource {
 public:
  virtual ~ThermalSource() = default;
  virtual ThermalState thermalState() = 0;
};

enum class BatteryState { kUnknown, kUnplugged, kCharging, kFull };

struct BatteryStatus {
  BatteryState state = BatteryState::kUnknown;
  // 0..1, or -1 when unknown.
  double level = -1;
  bool operator==(const BatteryStatus&) const = default;
};

// From /sys/class/power_supply (and the ACPI platform profile for low-power
// mode). No battery present: state kUnknown, level -1, not low power.
class PowerSource {
 public:
  virtual ~PowerSource() = default;
  virtual BatteryStatus battery() = 0;
  virtual bool lowPowerMode() = 0;
  // Calls |onChange| (on any thread) when low-power mode may have changed,
  // for as long as the returned token lives.
  virtual std::shared_ptr<void> observeLowPowerModeChanges(std::function<void()> onChange) = 0;
};

struct ScreenSize {
  double width = 0;
  double height = 0;
  bool operator==(const ScreenSize&) const = default;
};

// uname and /etc/os-release; the screen size is a setting (a desktop client
// has no single screen of its own).
class DeviceIdentity {
 public:
  virtual ~DeviceIdentity() = default;
  // uname's machine field (e.g. "x86_64"); empty when unknown.
  virtual std::string modelIdentifier() = 0;
  // uname's system name and release (e.g. "Linux", "6.1.0-13-amd64").
  virtual std::string systemName() = 0;
  virtual std::string kernelRelease() = 0;
  // /etc/os-release NAME and VERSION_ID (e.g. "Debian GNU/Linux", "12");
  // empty when unknown.
  virtual std::string osName() = 0;
  virtual std::string osVersion() = 0;
  virtual ScreenSize screenSize() = 0;
};

// All device facts together. Members are never null in what defaultDevice()
// answers.
struct Device {
  std::shared_ptr<ProcessStatistics> process;
  std::shared_ptr<SystemStatistics> system;
  std::shared_ptr<ThermalSource> thermal;
  std::shared_ptr<PowerSource> power;
  std::shared_ptr<DeviceIdentity> identity;
};

// The host's device (made once, over the real root), or what a test
// installed. A test's Device with null members falls back to the host's.
Device defaultDevice();
// nullopt restores the host's device.
void setDefaultDeviceForTesting(std::optional<Device> device);

}  // namespace platform::device
