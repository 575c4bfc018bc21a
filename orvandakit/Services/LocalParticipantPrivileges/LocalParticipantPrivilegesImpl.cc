#include "orvandakit/Services/LocalParticipantPrivileges/LocalParticipantPrivilegesImpl.h"

#include "app/Logging/EUKLog.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "voskkit/Signaling/WDFCollections.h"
#include "voskkit/Values/WDFMeetingEvents.h"

using local_participant_privileges_deps::DeviceRecord;
using local_participant_privileges_deps::PrivilegesMeeting;

std::shared_ptr<LocalParticipantPrivilegesImpl> LocalParticipantPrivilegesImpl::create(
    std::shared_ptr<PrivilegesMeeting> meeting) {
  auto service = std::make_shared<LocalParticipantPrivilegesImpl>(std::move(meeting));
  service->subscribe();
  return service;
}

LocalParticipantPrivilegesImpl::LocalParticipantPrivilegesImpl(std::shared_ptr<PrivilegesMeeting> meeting)
    : meeting_(std::move(meeting)) {
  oldPrivileges_ = currentPrivileges();
  EUK_LOG_INFO("Initial LocalParticipantPrivileges: %@", privilegesDescription(oldPrivileges_));
}

PrivilegeSet LocalParticipantPrivilegesImpl::currentPrivileges() const {
  PrivilegeSet privileges;
  auto device = meeting_ ? meeting_->localDevice() : nullptr;
  if (!device) return privileges;
  for (int value : device->privileges()) {
    if (auto privilege = privilegeFromServerValue(value)) privileges.insert(*privilege);
  }
  return privileges;
}

std::map<Privilege, std::vector<PrivilegeDisabledReason>> LocalParticipantPrivilegesImpl::disabledPrivileges() const {
  std::map<Privilege, std::vector<PrivilegeDisabledReason>> disabled;
  if (!meeting_) return disabled;
  if (meeting_->isLivestream()) {
    // A livestream viewer never sends media, whatever the record says.
    disabled[Privilege::canSendAudio] = {PrivilegeDisabledReason::viewerRole};
    disabled[Privilege::canSendVideo] = {PrivilegeDisabledReason::viewerRole};
    return disabled;
  }
  auto device = meeting_->localDevice();
  if (!device) return disabled;
  for (const auto& element : device->disabled_privileges()) {
    auto privilege = privilegeFromServerValue(element.privilege());
    if (!privilege) continue;
    std::vector<PrivilegeDisabledReason> reasons;
    for (int value : element.disabled_reasons()) {
      if (auto reason = disabledReasonFromServerValue(value)) reasons.push_back(*reason);
    }
    disabled[*privilege] = std::move(reasons);  // a later element for the same privilege wins
  }
  return disabled;
}

bool LocalParticipantPrivilegesImpl::hasPrivilege(Privilege privilege) const {
  return currentPrivileges().contains(privilege);
}

std::vector<PrivilegeDisabledReason> LocalParticipantPrivilegesImpl::disabledReasons(Privilege privilege) const {
  auto disabled = disabledPrivileges();
  auto it = disabled.find(privilege);
  return it == disabled.end() ? std::vector<PrivilegeDisabledReason>{} : it->second;
}

void LocalParticipantPrivilegesImpl::publishPrivilegesChangedEventIfNeeded() {
  const PrivilegeSet current = currentPrivileges();
  PrivilegeSet changed = oldPrivileges_;
  for (Privilege p : current) {
    if (!changed.erase(p)) changed.insert(p);
  }
  if (!changed.empty()) {
    EUK_LOG_INFO("LocalParticipantPrivileges updated to %@", privilegesDescription(current));
    publishEvent(std::make_shared<PrivilegesChangedEvent>(std::move(changed)));
  }
  // Read again: a listener may have looked at a newer record meanwhile.
  oldPrivileges_ = currentPrivileges();
}

void LocalParticipantPrivilegesImpl::subscribe() {
  if (!meeting_) return;
  using Self = LocalParticipantPrivilegesImpl;
  auto self = std::static_pointer_cast<PSObject>(shared_from_this());
  // The bus holds the subscriber weakly: nothing reaches a released service.
  if (auto publisher = meeting_->meetingPublisher()) {
    publisher->addSubscriber<WDFMeetingJoinedGreenroomEvent>(
        self, [](PSObject& s, const WDFMeetingJoinedGreenroomEvent&) {
          static_cast<Self&>(s).publishPrivilegesChangedEventIfNeeded();
        });
    publisher->addSubscriber<WDFMeetingJoinedEvent>(self, [](PSObject& s, const WDFMeetingJoinedEvent&) {
      static_cast<Self&>(s).publishPrivilegesChangedEventIfNeeded();
    });
  }
  if (auto devices = meeting_->deviceCollection()) {
    devices->addSubscriber<WDFCollectionResourcesModifiedEvent>(
        self, [](PSObject& s, const WDFCollectionResourcesModifiedEvent& e) {
          static_cast<Self&>(s).handleDevicesModified(e);
        });
  }
}

void LocalParticipantPrivilegesImpl::handleDevicesModified(const WDFCollectionResourcesModifiedEvent& event) {
  for (const auto& record : event.resourcesOfType<DeviceRecord>()) {
    // Absent ids compare equal: a record without id matches a missing local device.
    auto local = meeting_->localDevice();
    const std::string localID = local ? local->meeting_device_id() : std::string();
    if (record->meeting_device_id() != localID) continue;
    // The privilege list is always present on a record (an empty list is
    // "no privileges", which must also be published).
    publishPrivilegesChangedEventIfNeeded();
  }
}
