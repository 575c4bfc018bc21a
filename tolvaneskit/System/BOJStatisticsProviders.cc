#include "tolvaneskit/System/BOJStatisticsProviders.h"

#include <cmath>

#include "tolvaneskit/System/BOJNetworkStateManager.h"

namespace {
platform::device::Device statisticsProviderDevice(platform::device::Device d) {
  const platform::device::Device host = platform::device::defaultDevice();
  if (!d.process) d.process = host.process;
  if (!d.system) d.system = host.system;
  if (!d.thermal) d.thermal = host.thermal;
  if (!d.power) d.power = host.power;
  if (!d.identity) d.identity = host.identity;
  return d;
}
}  // namespace

BOJDeviceLoadProvider::BOJDeviceLoadProvider(platform::device::Device device)
    : device_(statisticsProviderDevice(std::move(device))) {}

std::optional<int> BOJDeviceLoadProvider::active_cores() const {
  const int n = device_.system->activeCores();
  if (n > 0) return n;
  return std::nullopt;
}

std::optional<int> BOJDeviceLoadProvider::cpu_usage_percent() const {
  const std::optional<double> cpu = device_.process->cpuUsagePercent();
  if (!cpu || !std::isfinite(*cpu) || *cpu > 1e6) return std::nullopt;
  const int rounded = static_cast<int>(std::round(*cpu));
  if (rounded > 0) return rounded;
  return std::nullopt;
}

int BOJDeviceLoadProvider::number_of_cores() const { return device_.system->numberOfCores(); }

int BOJDeviceLoadProvider::thermalStateCode(platform::device::ThermalState state) {
  switch (state) {
    case platform::device::ThermalState::kNominal:
      return 1;
    case platform::device::ThermalState::kFair:
      return 2;
    case platform::device::ThermalState::kSerious:
      return 3;
    case platform::device::ThermalState::kCritical:
      return 4;
    case platform::device::ThermalState::kUnknown:
      break;
  }
  return 2;
}

int BOJDeviceLoadProvider::thermal_state() const { return thermalStateCode(device_.thermal->thermalState()); }

BOJNetworkStateProvider::BOJNetworkStateProvider(std::shared_ptr<BOJNetworkStateManager> manager)
    : manager_(std::move(manager)) {}

int32_t BOJNetworkStateProvider::radio_type() const { return manager_ ? manager_->radioType() : 0; }

bool BOJNetworkStateProvider::is_low_data_mode() const {
  return manager_ && manager_->isCurrentNetworkPathLowDataMode();
}
