#include "platform/device/testing/FakeDevice.h"

#include <algorithm>

namespace platform::device {

Device FakeDevice::asDevice() {
  auto self = shared_from_this();
  return Device{self, self, self, self, self};
}

void FakeDevice::setCpuUsagePercent(std::optional<double> v) {
  std::lock_guard lock(mutex_);
  cpu_ = v;
}
void FakeDevice::setThreads(std::optional<std::vector<ThreadSample>> v) {
  std::lock_guard lock(mutex_);
  threads_ = std::move(v);
}
void FakeDevice::setResidentBytes(std::optional<uint64_t> v) {
  std::lock_guard lock(mutex_);
  resident_ = v;
}
void FakeDevice::setCores(int total, int active) {
  std::lock_guard lock(mutex_);
  cores_ = total;
  activeCores_ = active;
}
void FakeDevice::setMemory(std::optional<MemoryInfo> v) {
  std::lock_guard lock(mutex_);
  memory_ = v;
}
void FakeDevice::setThermalState(ThermalState v) {
  std::lock_guard lock(mutex_);
  thermal_ = v;
}
void FakeDevice::setBattery(BatteryStatus v) {
  std::lock_guard lock(mutex_);
  battery_ = v;
}
void FakeDevice::setLowPowerMode(bool on) {
  std::lock_guard lock(mutex_);
  lowPower_ = on;
}
void FakeDevice::announceLowPowerModeChange() {
  std::vector<std::shared_ptr<Observer>> live;
  {
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [](const std::weak_ptr<Observer>& o) { return o.expired(); });
    for (auto& o : observers_) {
      if (auto s = o.lock()) live.push_back(std::move(s));
    }
  }
  for (auto& o : live) o->fn();
}
void FakeDevice::changeLowPowerMode(bool on) {
  setLowPowerMode(on);
  announceLowPowerModeChange();
}
size_t FakeDevice::lowPowerModeObserverCount() {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(
      std::count_if(observers_.begin(), observers_.end(), [](const auto& o) { return !o.expired(); }));
}
void FakeDevice::setModelIdentifier(std::string v) {
  std::lock_guard lock(mutex_);
  model_ = std::move(v);
}
void FakeDevice::setSystemName(std::string sysname, std::string release) {
  std::lock_guard lock(mutex_);
  sysname_ = std::move(sysname);
  release_ = std::move(release);
}
void FakeDevice::setOs(std::string name, std::string version) {
  std::lock_guard lock(mutex_);
  osName_ = std::move(name);
  osVersion_ = std::move(version);
}
void FakeDevice::setScreenSize(ScreenSize v) {
  std::lock_guard lock(mutex_);
  screen_ = v;
}

std::optional<double> FakeDevice::cpuUsagePercent() {
  std::lock_guard lock(mutex_);
  return cpu_;
}
std::optional<std::vector<ThreadSample>> FakeDevice::threads() {
  std::lock_guard lock(mutex_);
  return threads_;
}
std::optional<uint64_t> FakeDevice::residentBytes() {
  std::lock_guard lock(mutex_);
  return resident_;
}
int FakeDevice::numberOfCores() {
  std::lock_guard lock(mutex_);
  return cores_;
}
int FakeDevice::activeCores() {
  std::lock_guard lock(mutex_);
  return activeCores_;
}
std::optional<MemoryInfo> FakeDevice::memory() {
  std::lock_guard lock(mutex_);
  return memory_;
}
ThermalState FakeDevice::thermalState() {
  std::lock_guard lock(mutex_);
  return thermal_;
}
BatteryStatus FakeDevice::battery() {
  std::lock_guard lock(mutex_);
  return battery_;
}
bool FakeDevice::lowPowerMode() {
  std::lock_guard lock(mutex_);
  return lowPower_;
}
std::shared_ptr<void> FakeDevice::observeLowPowerModeChanges(std::function<void()> onChange) {
  if (!onChange) return nullptr;
  auto o = std::make_shared<Observer>(Observer{std::move(onChange)});
  std::lock_guard lock(mutex_);
  observers_.push_back(o);
  return o;
}
std::string FakeDevice::modelIdentifier() {
  std::lock_guard lock(mutex_);
  return model_;
}
std::string FakeDevice::systemName() {
  std::lock_guard lock(mutex_);
  return sysname_;
}
std::string FakeDevice::kernelRelease() {
  std::lock_guard lock(mutex_);
  return release_;
}
std::string FakeDevice::osName() {
  std::lock_guard lock(mutex_);
  return osName_;
}
std::string FakeDevice::osVersion() {
  std::lock_guard lock(mutex_);
  return osVersion_;
}
ScreenSize FakeDevice::screenSize() {
  std::lock_guard lock(mutex_);
  return screen_;
}

}  // namespace platform::device
