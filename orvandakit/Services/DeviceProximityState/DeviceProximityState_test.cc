#include <gtest/gtest.h>

#include <vector>

#include "orvandakit/Services/DeviceProximityState/DeviceProximityState.h"
#include "platform/dispatch/MainRunLoop.h"

namespace {

using device_proximity_state_deps::DeviceProximitySource;

class FakeDevice : public DeviceProximitySource {
 public:
  explicit FakeDevice(bool hasSensor) : hasSensor_(hasSensor) {}
  bool proximityState() const override { return close; }
  bool isProximityMonitoringEnabled() const override { return enabled_; }
  void setProximityMonitoringEnabled(bool enabled) override { enabled_ = hasSensor_ && enabled; }
  bool close = false;

 private:
  const bool hasSensor_;
  bool enabled_ = false;
};

class Listener : public PSObject {
 public:
  std::vector<bool> received;
};

struct Fixture {
  explicit Fixture(bool hasSensor)
      : device(std::make_shared<FakeDevice>(hasSensor)),
        state(std::make_shared<DeviceProximityStateImpl>(device)),
        listener(std::make_shared<Listener>()) {
    state->addSubscriber<ProximityMonitoringEnabledChangedEvent>(
        listener, [](Listener& me, const ProximityMonitoringEnabledChangedEvent& event) {
          me.received.push_back(event.isProximityMonitoringEnabled());
        },
        nullptr);
  }
  std::vector<bool> events() {
    platform::dispatch::MainRunLoop::runUntilIdle();
    return listener->received;
  }
  std::shared_ptr<FakeDevice> device;
  std::shared_ptr<DeviceProximityStateImpl> state;
  std::shared_ptr<Listener> listener;
};

TEST(DeviceProximityStateTest, PublishesOnlyWhenTheDeviceValueChanges) {
  Fixture f(/*hasSensor=*/true);
  f.state->setProximityMonitoringEnabled(true);
  f.state->setProximityMonitoringEnabled(true);
  EXPECT_TRUE(f.state->isProximityMonitoringEnabled());
  f.state->setProximityMonitoringEnabled(false);
  EXPECT_EQ(f.events(), (std::vector<bool>{true, false}));
}

TEST(DeviceProximityStateTest, WithoutSensorEveryRequestToEnablePublishesTheRequestedValue) {
  Fixture f(/*hasSensor=*/false);
  f.state->setProximityMonitoringEnabled(true);
  f.state->setProximityMonitoringEnabled(true);
  EXPECT_FALSE(f.state->isProximityMonitoringEnabled());
  f.state->setProximityMonitoringEnabled(false);
  EXPECT_EQ(f.events(), (std::vector<bool>{true, true}));
}

TEST(DeviceProximityStateTest, ReadingProximityNeverPublishes) {
  Fixture f(/*hasSensor=*/true);
  f.device->close = true;
  EXPECT_TRUE(f.state->proximityState());
  EXPECT_TRUE(f.events().empty());
}

}  // namespace
