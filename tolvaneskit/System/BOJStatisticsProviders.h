#pragma once

// Statistics providers over device facts and the network state manager,
// handed to the media library by the platform helper. "None" is an empty
// optional. Threading: any thread.

#include <cstdint>
#include <memory>
#include <optional>

#include "communication/stennic/api/device_statistics.h"
#include "platform/device/Device.h"

class BOJNetworkStateManager;

class BOJDeviceLoadProvider : public stennic::DeviceLoadProvider {
 public:
  // Null members of |device|: the host's.
  explicit BOJDeviceLoadProvider(platform::device::Device device = {});

  std::optional<int> active_cores() const override;
  int reserved_1() const override { return 0; }
  int reserved_2() const override { return 0; }
  // The process's CPU use in percent, rounded; none unless above 0.
  std::optional<int> cpu_usage_percent() const override;
  int reserved_3() const override { return 0; }
  int number_of_cores() const override;
  int reserved_4() const override { return 0; }
  int reserved_5() const override { return 0; }
  // Nominal 1, fair 2, serious 3, critical 4, anything else 2.
  int thermal_state() const override;

  static int thermalStateCode(platform::device::ThermalState state);

 private:
  const platform::device::Device device_;
};

class BOJNetworkStateProvider : public stennic::NetworkStateProvider {
 public:
  explicit BOJNetworkStateProvider(std::shared_ptr<BOJNetworkStateManager> manager);

  std::optional<int> reserved() const override { return std::nullopt; }
  int32_t radio_type() const override;
  bool is_low_data_mode() const override;
  void reserved_noop() override {}

 private:
  const std::shared_ptr<BOJNetworkStateManager> manager_;
};
