#pragma once

#include <mutex>
#include <vector>

#include "platform/device/Device.h"

namespace platform::device {

// Device facts set by hand, for tests. One object serves every interface;
// asDevice() hands it out as a Device. Safe to use from any thread.
class FakeDevice : public ProcessStatistics,
                   public SystemStatistics,
                   public ThermalSource,
                   public PowerSource,
                   public DeviceIdentity,
                   public std::enable_shared_from_this<FakeDevice> {
 public:
  Device asDevice();

  void setCpuUsagePercent(std::optional<double> v);
  void setThreads(std::optional<std::vector<ThreadSample>> v);
  void setResidentBytes(std::optional<uint64_t> v);
  void setCores(int total, int active);
  void setMemory(std::optional<MemoryInfo> v);
  void setThermalState(ThermalState v);
  void setBattery(BatteryStatus v);
  // Sets the mode without telling observers (like a change not yet
  // signalled).
  void setLowPowerMode(bool on);
  // Runs every observer on the calling thread.
  void announceLowPowerModeChange();
  // Sets the mode, then announces the change.
  void changeLowPowerMode(bool on);
  size_t lowPowerModeObserverCount();
  void setModelIdentifier(std::string v);
  void setSystemName(std::string sysname, std::string release);
  void setOs(std::string name, std::string version);
  void setScreenSize(ScreenSize v);

  std::optional<double> cpuUsagePercent() override;
  std::optional<std::vector<ThreadSample>> threads() override;
  std::optional<uint64_t> residentBytes() override;
  int numberOfCores() override;
  int activeCores() override;
  std::optional<MemoryInfo> memory() override;
  ThermalState thermalState() override;
  BatteryStatus battery() override;
  bool lowPowerMode() override;
  std::shared_ptr<void> observeLowPowerModeChanges(std::function<void()> onChange) override;
  std::string modelIdentifier() override;
  std::string systemName() override;
  std::string kernelRelease() override;
  std::string osName() override;
  std::string osVersion() override;
  ScreenSize screenSize() override;

 private:
  struct Observer {
    std::function<void()> fn;
  };
  std::mutex mutex_;
  std::optional<double> cpu_ = 0.0;
  std::optional<std::vector<ThreadSample>> threads_ = std::vector<ThreadSample>{};
  std::optional<uint64_t> resident_ = 0;
  int cores_ = 4;
  int activeCores_ = 4;
  std::optional<MemoryInfo> memory_ = MemoryInfo{};
  ThermalState thermal_ = ThermalState::kNominal;
  BatteryStatus battery_;
  bool lowPower_ = false;
  std::vector<std::weak_ptr<Observer>> observers_;
  std::string model_ = "x86_64";
  std::string sysname_ = "Linux";
  std::string release_ = "6.1.0";
  std::string osName_ = "Debian GNU/Linux";
  std::string osVersion_ = "12";
  ScreenSize screen_{1280, 720};
};

}  // namespace platform::device
