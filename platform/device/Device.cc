#include "platform/device/Device.h"

#include <mutex>

#include "platform/device/LinuxDevice.h"

namespace platform::device {
namespace {

std::mutex& deviceOverrideMutex() {
  static std::mutex m;
  return m;
}

std::optional<Device>& deviceOverride() {
  static std::optional<Device> d;
  return d;
}

const Device& hostDevice() {
  static const Device d = makeLinuxDevice("/");
  return d;
}

}  // namespace

Device defaultDevice() {
  Device d;
  {
    std::lock_guard lock(deviceOverrideMutex());
    if (deviceOverride()) d = *deviceOverride();
  }
  const Device& host = hostDevice();
  if (!d.process) d.process = host.process;
  if (!d.system) d.system = host.system;
  if (!d.thermal) d.thermal = host.thermal;
  if (!d.power) d.power = host.power;
  if (!d.identity) d.identity = host.identity;
  return d;
}

void setDefaultDeviceForTesting(std::optional<Device> device) {
  std::lock_guard lock(deviceOverrideMutex());
  deviceOverride() = std::move(device);
}

}  // namespace platform::device
