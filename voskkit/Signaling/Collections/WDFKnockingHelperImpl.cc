#include "voskkit/Signaling/Collections/WDFKnockingHelperImpl.h"

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "voskkit/Meeting/WDFMeetingLeaveHandler.h"

namespace {

namespace knockv1 = zintra::rtc::meetings::v1;

bool knockingHelperIsKnocking(const knockv1::MeetingDevice& device) {
  return device.join_state() == knockv1::MeetingDevice::KNOCKING;
}

std::vector<WDFMeetingDeviceRef> knockingHelperDevices(const std::vector<WDFResourceRef>& resources) {
  std::vector<WDFMeetingDeviceRef> out;
  for (const WDFResourceRef& resource : resources) {
    if (auto device = std::dynamic_pointer_cast<const knockv1::MeetingDevice>(resource)) out.push_back(device);
  }
  return out;
}

}  // namespace

std::shared_ptr<WDFKnockingHelperImpl> WDFKnockingHelperImpl::make(
    std::shared_ptr<WDFDeviceCollection> deviceCollection) {
  auto helper = std::make_shared<WDFKnockingHelperImpl>(std::move(deviceCollection));
  WDFDeviceCollection& devices = *helper->deviceCollection_;
  devices.addSubscriber<WDFCollectionResourcesAddedEvent>(
      helper, [](WDFKnockingHelperImpl& self, const WDFCollectionResourcesAddedEvent& event) {
        self.devicesAdded(event.resources());
      });
  devices.addSubscriber<WDFCollectionResourcesModifiedEvent>(
      helper, [](WDFKnockingHelperImpl& self, const WDFCollectionResourcesModifiedEvent& event) {
        self.devicesModified(event.resources());
      });
  devices.addSubscriber<WDFCollectionResourcesDeletedEvent>(
      helper, [](WDFKnockingHelperImpl& self, const WDFCollectionResourcesDeletedEvent& event) {
        self.devicesDeleted(event.resources());
      });
  return helper;
}

WDFKnockingHelperImpl::WDFKnockingHelperImpl(std::shared_ptr<WDFDeviceCollection> deviceCollection)
    : deviceCollection_(std::move(deviceCollection)) {
  for (const auto& [id, device] : deviceCollection_->resources()) {
    if (device && knockingHelperIsKnocking(*device)) devices_[device->meeting_device_id()] = device;
  }
}

std::vector<WDFMeetingDeviceRef> WDFKnockingHelperImpl::knockingDevices() const {
  std::vector<WDFMeetingDeviceRef> out;
  for (const auto& entry : devices_) out.push_back(entry.second);
  return out;
}

void WDFKnockingHelperImpl::admitKnockingDevice(const std::string& deviceID) {
  setJoinState(deviceID, knockv1::MeetingDevice::JOINED, "Admit");
}

void WDFKnockingHelperImpl::rejectKnockingDevice(const std::string& deviceID) {
  setJoinState(deviceID, knockv1::MeetingDevice::DENIED, "Reject");
}

void WDFKnockingHelperImpl::setJoinState(const std::string& deviceID, int joinState, const char* verb) {
  const std::string action(verb);
  if (!devices_.count(deviceID)) {
    EUK_LOG_INFO("%@ knocking requested for device with ID %@ but device is not knocking.", action, deviceID);
    return;
  }
  EUK_LOG_INFO("%@ knocking requested for device with ID %@", action, deviceID);
  knockv1::MeetingDevice change;
  change.set_meeting_device_id(deviceID);
  change.set_join_state(static_cast<knockv1::MeetingDevice::JoinState>(joinState));
  // The entry stays until the collection reports the new state.
  const platform::dispatch::QueuePtr main = platform::dispatch::DispatchQueue::main();
  Promise<WDFRequestResult> updated = deviceCollection_->update(change);
  updated.then(main, [action, deviceID](const WDFRequestResult&) {
    EUK_LOG_INFO("%@ knocking success for device with ID %@", action, deviceID);
  });
  updated.catchError(main, [action, deviceID](const Error& error) {
    EUK_LOG_INFO("%@ knocking failed for device with ID %@, error: %@", action, deviceID, WDFErrorDescription(error));
  });
}

void WDFKnockingHelperImpl::devicesAdded(const std::vector<WDFResourceRef>& resources) {
  for (const WDFMeetingDeviceRef& device : knockingHelperDevices(resources)) {
    if (!knockingHelperIsKnocking(*device)) continue;
    EUK_LOG_INFO("Device added in knocking join state %@", device->meeting_device_id());
    devices_[device->meeting_device_id()] = device;
    publishEvent(std::make_shared<const WDFRemoteDeviceKnockingStartedEvent>(device));
  }
}

void WDFKnockingHelperImpl::devicesModified(const std::vector<WDFResourceRef>& resources) {
  for (const WDFMeetingDeviceRef& device : knockingHelperDevices(resources)) {
    const std::string& id = device->meeting_device_id();
    const bool listed = devices_.count(id) > 0;
    if (listed && !knockingHelperIsKnocking(*device)) {
      EUK_LOG_INFO("Device modified, no longer knocking %@", id);
      devices_.erase(id);
      publishEvent(std::make_shared<const WDFRemoteDeviceKnockingStoppedEvent>(device));
    } else if (!listed && knockingHelperIsKnocking(*device)) {
      EUK_LOG_INFO("Device modified, started knocking %@", id);
      devices_[id] = device;
      publishEvent(std::make_shared<const WDFRemoteDeviceKnockingStartedEvent>(device));
    }
  }
}

void WDFKnockingHelperImpl::devicesDeleted(const std::vector<WDFResourceRef>& resources) {
  for (const WDFMeetingDeviceRef& device : knockingHelperDevices(resources)) {
    const std::string& id = device->meeting_device_id();
    if (!devices_.count(id)) continue;
    EUK_LOG_INFO("Device left, no longer knocking %@", id);
    devices_.erase(id);
    publishEvent(std::make_shared<const WDFRemoteDeviceKnockingStoppedEvent>(device));
  }
}
