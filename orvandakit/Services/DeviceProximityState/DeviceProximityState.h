#pragma once

#include <memory>

#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSObject.h"
#include "app/ServiceRegistry/SRLBindings.h"

namespace device_proximity_state_deps {

// The device's proximity sensor and its monitoring switch (what the phone
// platform's current device offers). The switch may stay off on hardware
// without a sensor.
class DeviceProximitySource {
 public:
  virtual ~DeviceProximitySource() = default;
  virtual bool proximityState() const = 0;
  virtual bool isProximityMonitoringEnabled() const = 0;
  virtual void setProximityMonitoringEnabled(bool enabled) = 0;
};

// This machine has no proximity sensor: monitoring never turns on and
// nothing is ever close.
std::shared_ptr<DeviceProximitySource> currentDeviceProximitySource();

}  // namespace device_proximity_state_deps

class ProximityMonitoringEnabledChangedEvent : public PSEvent {
  PS_EVENT_CLASS(ProximityMonitoringEnabledChangedEvent, PSEvent)
 public:
  explicit ProximityMonitoringEnabledChangedEvent(bool isProximityMonitoringEnabled)
      : isProximityMonitoringEnabled_(isProximityMonitoringEnabled) {}
  bool isProximityMonitoringEnabled() const { return isProximityMonitoringEnabled_; }

 private:
  const bool isProximityMonitoringEnabled_;
};

class DeviceProximityState {
 public:
  virtual ~DeviceProximityState() = default;
  // True while something is close to the screen.
  virtual bool proximityState() const = 0;
  virtual bool isProximityMonitoringEnabled() const = 0;
  // Publishes ProximityMonitoringEnabledChangedEvent when the device's value
  // at this moment differs from |enabled|.
  virtual void setProximityMonitoringEnabled(bool enabled) = 0;
};

SRL_API(DeviceProximityState, SRLScopeTypeApplication);

class DeviceProximityStateImpl : public DeviceProximityState, public PSObject {
 public:
  DeviceProximityStateImpl();
  explicit DeviceProximityStateImpl(std::shared_ptr<device_proximity_state_deps::DeviceProximitySource> device);

  bool proximityState() const override;
  bool isProximityMonitoringEnabled() const override;
  void setProximityMonitoringEnabled(bool enabled) override;

 private:
  const std::shared_ptr<device_proximity_state_deps::DeviceProximitySource> device_;
};

SRL_IMPLEMENTATION(DeviceProximityStateImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, DeviceProximityState) {
  return std::make_shared<DeviceProximityStateImpl>();
}

class SRLBindingsModuleBuilder;
void TUOAddDeviceProximityStateBindings(SRLBindingsModuleBuilder& builder);
