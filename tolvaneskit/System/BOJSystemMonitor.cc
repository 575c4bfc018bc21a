#include "tolvaneskit/System/BOJSystemMonitor.h"

#include <cmath>
#include <map>

#include "protos/wire/call_log.pb.h"
#include "tolvaneskit/System/BOJPowerStateManager.h"

namespace {

platform::device::Device systemMonitorDevice(platform::device::Device d) {
  const platform::device::Device host = platform::device::defaultDevice();
  if (!d.process) d.process = host.process;
  if (!d.system) d.system = host.system;
  if (!d.thermal) d.thermal = host.thermal;
  if (!d.power) d.power = host.power;
  if (!d.identity) d.identity = host.identity;
  return d;
}

// One tier for a family's identifiers major,first .. major,last.
struct BOJTierRange {
  const char* family;
  int major;
  int first;
  int last;
  int tier;
};

constexpr BOJTierRange kBOJTierRanges[] = {
    // Tier 1.
    {"iPad", 1, 1, 1, 1}, {"iPad", 2, 1, 7, 1}, {"iPad", 3, 1, 6, 1}, {"iPad", 4, 1, 9, 1},
    {"iPad", 5, 1, 4, 1}, {"iPhone", 1, 1, 2, 1}, {"iPhone", 2, 1, 1, 1}, {"iPhone", 3, 1, 3, 1},
    {"iPhone", 4, 1, 1, 1}, {"iPhone", 5, 1, 4, 1}, {"iPhone", 6, 1, 3, 1}, {"iPhone", 7, 1, 2, 1},
    {"iPod", 1, 1, 1, 1}, {"iPod", 2, 1, 1, 1}, {"iPod", 3, 1, 1, 1}, {"iPod", 4, 1, 1, 1},
    {"iPod", 5, 1, 1, 1}, {"iPod", 7, 1, 1, 1},
    // Tier 2.
    {"iPad", 6, 3, 4, 2}, {"iPad", 6, 7, 8, 2}, {"iPad", 6, 11, 12, 2}, {"iPad", 7, 5, 6, 2},
    {"iPad", 7, 11, 12, 2}, {"iPhone", 8, 1, 2, 2}, {"iPhone", 8, 4, 4, 2}, {"iPhone", 9, 1, 4, 2},
    {"iPod", 9, 1, 1, 2},
    // Tier 3.
    {"iPad", 7, 1, 4, 3}, {"iPad", 8, 1, 12, 3}, {"iPad", 11, 1, 4, 3}, {"iPad", 11, 6, 7, 3},
    {"iPad", 13, 1, 2, 3}, {"iPad", 13, 4, 11, 3}, {"iPhone", 10, 1, 6, 3}, {"iPhone", 11, 2, 2, 3},
    {"iPhone", 11, 4, 4, 3}, {"iPhone", 11, 6, 6, 3}, {"iPhone", 11, 8, 8, 3}, {"iPhone", 12, 1, 1, 3},
    {"iPhone", 12, 3, 3, 3}, {"iPhone", 12, 5, 5, 3}, {"iPhone", 12, 8, 8, 3}, {"iPhone", 13, 1, 4, 3},
};

const std::map<std::string, int>& performanceTierTable() {
  static const std::map<std::string, int> table = [] {
    std::map<std::string, int> t;
    for (const BOJTierRange& r : kBOJTierRanges) {
      for (int minor = r.first; minor <= r.last; ++minor) {
        t[std::string(r.family) + std::to_string(r.major) + "," + std::to_string(minor)] = r.tier;
      }
    }
    return t;
  }();
  return table;
}

}  // namespace

int32_t BOJAudioRouteCodeForPort(BOJAudioOutputPort port) {
  switch (port) {
    case BOJAudioOutputPort::kBuiltInSpeaker:
      return 2;
    case BOJAudioOutputPort::kBluetoothA2DP:
    case BOJAudioOutputPort::kBluetoothLE:
    case BOJAudioOutputPort::kBluetoothHandsFree:
      return 4;
    case BOJAudioOutputPort::kHeadphones:
    case BOJAudioOutputPort::kThunderbolt:
      return 1;
    case BOJAudioOutputPort::kUSBAudio:
      return 5;
    case BOJAudioOutputPort::kBuiltInReceiver:
    case BOJAudioOutputPort::kOther:
      break;
  }
  return 0;
}

int BOJResourceAdaptation::getDevicePerformanceTier(const std::string& modelIdentifier) {
  const auto& table = performanceTierTable();
  auto it = table.find(modelIdentifier);
  return it == table.end() ? 0 : it->second;
}

struct BOJSystemMonitor::Stored {
  SystemInfoLogEntry_MobileDeviceInfo deviceInfo;
  BOJSystemInfo systemInfo;
  std::optional<int32_t> audioOutputRoute;
  std::optional<PixelArea> captureResolution;
  std::optional<BOJCaptureSystemPressureState> pressure;
};

BOJSystemMonitor::BOJSystemMonitor(std::shared_ptr<BOJPowerStateManager> powerStateManager,
                                   BOJSystemMonitorParams params)
    : device_(systemMonitorDevice(std::move(params.device))),
      stored_(std::make_unique<Stored>()),
      powerStateManager_(std::move(powerStateManager)) {
  const platform::device::ScreenSize screen = device_.identity->screenSize();
  auto& info = stored_->deviceInfo;
  info.set_front_cameras(params.hasFrontCamera ? 1 : 0);
  info.set_back_cameras(params.hasBackCamera ? 1 : 0);
  info.set_screen_width(static_cast<int32_t>(screen.width));
  info.set_screen_height(static_cast<int32_t>(screen.height));
  info.set_has_telephony(params.isPhone);
  auto& system = stored_->systemInfo;
  system.os_name = device_.identity->osName().empty() ? device_.identity->systemName() : device_.identity->osName();
  system.os_version = device_.identity->osVersion();
  system.app_version = std::move(params.appLongVersion);
  system.device_model = device_.identity->modelIdentifier();
}

BOJSystemMonitor::~BOJSystemMonitor() = default;

BOJSystemInfo BOJSystemMonitor::GetSystemInfo() const {
  std::lock_guard lock(mutex_);
  return stored_->systemInfo;
}

SystemInfoLogEntry_MobileDeviceInfo BOJSystemMonitor::GetMobileDeviceInfo() const {
  std::lock_guard lock(mutex_);
  return stored_->deviceInfo;
}

SystemInfoLogEntry_VideoSupportInfo BOJSystemMonitor::GetVideoSupportInfo() const {
  return SystemInfoLogEntry_VideoSupportInfo();
}

bool BOJSystemMonitor::IsOnBattery() const {
  return device_.power->battery().state == platform::device::BatteryState::kUnplugged;
}

int BOJSystemMonitor::batteryLevelPercent(double level) {
  // The level is a float on the wire of the device API; compare as such.
  const float f = static_cast<float>(level);
  if (!(f > -1.1920929e-7f)) return -1;
  return static_cast<int>(std::round(f * 100.0f));
}

int BOJSystemMonitor::GetBatteryLevelPercent() const { return batteryLevelPercent(device_.power->battery().level); }

std::optional<int> BOJSystemMonitor::GetDevicePerformanceTier() const {
  return BOJResourceAdaptation::getDevicePerformanceTier(GetSystemInfo().device_model);
}

std::optional<int32_t> BOJSystemMonitor::GetAudioOutputRoute() const {
  std::lock_guard lock(mutex_);
  return stored_->audioOutputRoute;
}

std::optional<PixelArea> BOJSystemMonitor::GetCaptureResolution() const {
  std::lock_guard lock(mutex_);
  return stored_->captureResolution;
}

std::optional<CallPerfLogEntry_DataPoint_SystemPressure> BOJSystemMonitor::GetSystemPressure() const {
  std::optional<BOJCaptureSystemPressureState> state;
  {
    std::lock_guard lock(mutex_);
    state = stored_->pressure;
  }
  if (!state) return std::nullopt;
  using Pressure = CallPerfLogEntry_DataPoint_SystemPressure;
  using Level = BOJCaptureSystemPressureState::Level;
  Pressure out;
  switch (state->level) {
    case Level::kNominal:
      out.set_level(Pressure::LEVEL_NOMINAL);
      break;
    case Level::kFair:
      out.set_level(Pressure::LEVEL_FAIR);
      break;
    case Level::kSerious:
      out.set_level(Pressure::LEVEL_SERIOUS);
      break;
    case Level::kCritical:
      out.set_level(Pressure::LEVEL_CRITICAL);
      break;
    case Level::kShutdown:
      out.set_level(Pressure::LEVEL_SHUTDOWN);
      break;
    case Level::kOther:
      out.set_level(Pressure::LEVEL_UNKNOWN);
      break;
  }
  if (state->systemTemperature) out.add_factors(Pressure::FACTOR_SYSTEM_TEMPERATURE);
  if (state->peakPower) out.add_factors(Pressure::FACTOR_PEAK_POWER);
  if (state->depthModuleTemperature) out.add_factors(Pressure::FACTOR_DEPTH_MODULE_TEMPERATURE);
  return out;
}

void BOJSystemMonitor::SetScreenSize(int width, int height) {
  std::lock_guard lock(mutex_);
  stored_->deviceInfo.set_screen_width(width);
  stored_->deviceInfo.set_screen_height(height);
}

void BOJSystemMonitor::SetAudioOutputRoute(int32_t code) {
  std::lock_guard lock(mutex_);
  stored_->audioOutputRoute = code;
}

void BOJSystemMonitor::SetCaptureResolution(int width, int height) {
  PixelArea area;
  area.set_width(width);
  area.set_height(height);
  std::lock_guard lock(mutex_);
  stored_->captureResolution = std::move(area);
}

void BOJSystemMonitor::SetSystemPressureState(std::optional<BOJCaptureSystemPressureState> state) {
  std::lock_guard lock(mutex_);
  stored_->pressure = state;
}

BOJUIEventMonitor::BOJUIEventMonitor(BOJSystemMonitor* monitor,
                                     std::shared_ptr<platform::device::DeviceIdentity> identity)
    : monitor_(monitor), identity_(identity ? std::move(identity) : platform::device::defaultDevice().identity) {}

void BOJUIEventMonitor::orientationChanged() {
  if (!monitor_) return;
  const platform::device::ScreenSize size = identity_->screenSize();
  monitor_->SetScreenSize(static_cast<int>(size.width), static_cast<int>(size.height));
}

void BOJAudioRouteMonitor::audioRouteChanged(BOJAudioOutputPort firstOutput) {
  if (monitor_) monitor_->SetAudioOutputRoute(BOJAudioRouteCodeForPort(firstOutput));
}
