#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/DeviceProximityState/DeviceProximityState.h"

namespace device_proximity_state_deps {
namespace {

// No sensor: the switch stays off whatever is asked.
class SensorlessDevice : public DeviceProximitySource {
 public:
  bool proximityState() const override { return false; }
  bool isProximityMonitoringEnabled() const override { return false; }
  void setProximityMonitoringEnabled(bool) override {}
};

}  // namespace

std::shared_ptr<DeviceProximitySource> currentDeviceProximitySource() {
  static auto device = std::make_shared<SensorlessDevice>();
  return device;
}

}  // namespace device_proximity_state_deps

DeviceProximityStateImpl::DeviceProximityStateImpl()
    : DeviceProximityStateImpl(device_proximity_state_deps::currentDeviceProximitySource()) {}

DeviceProximityStateImpl::DeviceProximityStateImpl(
    std::shared_ptr<device_proximity_state_deps::DeviceProximitySource> device)
    : device_(std::move(device)) {}

bool DeviceProximityStateImpl::proximityState() const { return device_->proximityState(); }

bool DeviceProximityStateImpl::isProximityMonitoringEnabled() const { return device_->isProximityMonitoringEnabled(); }

void DeviceProximityStateImpl::setProximityMonitoringEnabled(bool enabled) {
  const bool old = device_->isProximityMonitoringEnabled();
  device_->setProximityMonitoringEnabled(enabled);
  if (enabled == old) return;
  publishEvent(std::make_shared<ProximityMonitoringEnabledChangedEvent>(enabled));
}

void TUOAddDeviceProximityStateBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<DeviceProximityState, DeviceProximityStateImpl>();
}
