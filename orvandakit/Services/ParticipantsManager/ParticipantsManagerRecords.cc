#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerRecords.h"

#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

namespace participants_manager_records {

namespace v1 = zintra::rtc::meetings::v1;

ParticipantDisplayName::NameType displayName(const DeviceRecord& record) {
  if (record.display_name_info().display_name_type() != v1::MeetingDevice::DisplayNameInfo::PHONE_NUMBER) {
    return ParticipantDisplayName::ParticipantName{record.display_name()};
  }
  if (record.display_name().empty() || record.display_name() == "Anonymous") {
    return ParticipantDisplayName::Anonymous{};
  }
  return ParticipantDisplayName::PhoneNumber{record.display_name()};
}

ParticipantClientType clientType(const DeviceRecord& record) {
  switch (static_cast<int>(record.client_type())) {
    case 1: return ParticipantClientType::other;
    case 2: return ParticipantClientType::web;
    case 3: return ParticipantClientType::mobile;
    case 4: return ParticipantClientType::pstn;
    case 5: return ParticipantClientType::vcEquipment;
    case 6: return ParticipantClientType::testBot;
    case 7: return ParticipantClientType::interopGateway;
    default: return ParticipantClientType::unspecified;
  }
}

MeetingRole meetingRole(const DeviceRecord& record) {
  switch (static_cast<int>(record.meeting_role())) {
    case 0: return MeetingRole::unspecified;
    case 1: return MeetingRole::host;
    case 3: return MeetingRole::contributor;
    case 4: return MeetingRole::viewer;
    case 5: return MeetingRole::cohost;
    default: return MeetingRole::unrecognized;
  }
}

std::optional<std::string> pronouns(const DeviceRecord& record) {
  if (record.pronouns_size() == 0 || record.pronouns(0).empty()) return std::nullopt;
  return record.pronouns(0);
}

bool didTransitionToContributor(const DeviceRecord& record) {
  return record.has_role_change_request() &&
         record.role_change_request().requested_meeting_role() == v1::CONTRIBUTOR &&
         record.role_change_request().state() == v1::MeetingDevice::RoleChangeRequest::APPROVED;
}

bool isPairable(const DeviceRecord& record) {
  for (int capability : record.client_capabilities()) {
    if (capability == v1::MeetingDevice::CLIENT_CAPABILITY_PAIRABLE_ROOM) return true;
  }
  return false;
}

ParticipantLeftReason leftReason(const DeviceRecord& record) {
  switch (record.join_state()) {
    case v1::MeetingDevice::LEFT: return ParticipantLeftReason::userEnded;
    case v1::MeetingDevice::EJECTED: return ParticipantLeftReason::ejected;
    default: return ParticipantLeftReason::unknown;
  }
}

}  // namespace participants_manager_records
