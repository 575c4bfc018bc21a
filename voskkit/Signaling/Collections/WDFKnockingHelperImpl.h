#pragma once

// Follows the devices knocking on the meeting through the device
// collection's events, announces each one that starts or stops knocking, and
// admits or rejects one by updating its join state. A device leaves the list
// only when the collection reports its new state, never on a request's
// answer.
// Threading: main queue (made there; the collection's events arrive there).
// Ownership: holds the device collection; its subscriptions end with it.
// Errors: a failed admit or reject is logged; nothing else changes.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSObject.h"
#include "voskkit/Signaling/WDFCollections.h"
#include "voskkit/Signaling/WDFKnockingHelper.h"

// Published by the helper about one device.
class WDFRemoteDeviceKnockingEvent : public PSEvent {
  PS_EVENT_CLASS(WDFRemoteDeviceKnockingEvent, PSEvent)
 public:
  explicit WDFRemoteDeviceKnockingEvent(WDFMeetingDeviceRef device) : device_(std::move(device)) {}
  const WDFMeetingDeviceRef& device() const { return device_; }

 private:
  WDFMeetingDeviceRef device_;
};

class WDFRemoteDeviceKnockingStartedEvent : public WDFRemoteDeviceKnockingEvent {
  PS_EVENT_CLASS(WDFRemoteDeviceKnockingStartedEvent, WDFRemoteDeviceKnockingEvent)
 public:
  using WDFRemoteDeviceKnockingEvent::WDFRemoteDeviceKnockingEvent;
};

class WDFRemoteDeviceKnockingStoppedEvent : public WDFRemoteDeviceKnockingEvent {
  PS_EVENT_CLASS(WDFRemoteDeviceKnockingStoppedEvent, WDFRemoteDeviceKnockingEvent)
 public:
  using WDFRemoteDeviceKnockingEvent::WDFRemoteDeviceKnockingEvent;
};

class WDFKnockingHelperImpl : public PSObject,
                              public WDFKnockingHelper,
                              public std::enable_shared_from_this<WDFKnockingHelperImpl> {
 public:
  // Lists the devices knocking already (announcing none) and subscribes to
  // the collection's resource events.
  static std::shared_ptr<WDFKnockingHelperImpl> make(std::shared_ptr<WDFDeviceCollection> deviceCollection);

  // In no particular order.
  std::vector<WDFMeetingDeviceRef> knockingDevices() const override;
  void admitKnockingDevice(const std::string& deviceID) override;
  void rejectKnockingDevice(const std::string& deviceID) override;

  explicit WDFKnockingHelperImpl(std::shared_ptr<WDFDeviceCollection> deviceCollection);

 private:
  void setJoinState(const std::string& deviceID, int joinState, const char* verb);
  void devicesAdded(const std::vector<WDFResourceRef>& resources);
  void devicesModified(const std::vector<WDFResourceRef>& resources);
  void devicesDeleted(const std::vector<WDFResourceRef>& resources);

  std::shared_ptr<WDFDeviceCollection> deviceCollection_;
  std::map<std::string, WDFMeetingDeviceRef> devices_;
};
