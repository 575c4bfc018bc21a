// Role-change requests and privileges: the test controls and the server's
// answer to a device that accepts or declines a host's request.

#include <algorithm>

#include "tools/local-meetings/LocalMeetingsImpl.h"
#include "tools/local-meetings/LocalMeetingsService.h"

namespace local_meetings {
namespace {

using Device = v1::MeetingDevice;
using Request = Device::RoleChangeRequest;

bool isPending(const Device& device) {
  return device.has_role_change_request() && device.role_change_request().state() == Request::PENDING;
}

// Acknowledgements the answer marks as acked are recorded on the requirements
// the server asked for; the others stay as they were.
void mergeAcknowledgements(Device& device, const Device& before) {
  Device answered;
  *answered.mutable_ack_requirements() = device.ack_requirements();
  *device.mutable_ack_requirements() = before.ack_requirements();
  for (const v1::AckRequirement& ack : answered.ack_requirements()) {
    if (ack.ack_state() != v1::ACK_STATE_ACKED) continue;
    for (v1::AckRequirement& asked : *device.mutable_ack_requirements()) {
      if (asked.ack_operation_type() == ack.ack_operation_type()) asked.set_ack_state(v1::ACK_STATE_ACKED);
    }
  }
}

bool everyRequirementAcked(const Device& device) {
  return std::all_of(device.ack_requirements().begin(), device.ack_requirements().end(),
                     [](const v1::AckRequirement& ack) { return ack.ack_state() == v1::ACK_STATE_ACKED; });
}

void grantContributorMedia(Device& device) {
  for (Device::Privilege p : {Device::MAY_SEND_AUDIO, Device::MAY_SEND_VIDEO}) {
    if (std::find(device.privileges().begin(), device.privileges().end(), p) == device.privileges().end()) {
      device.add_privileges(p);
    }
  }
  auto* disabled = device.mutable_disabled_privileges();
  for (int i = disabled->size() - 1; i >= 0; --i) {
    const auto& element = disabled->Get(i);
    if (element.privilege() == Device::MAY_SEND_AUDIO || element.privilege() == Device::MAY_SEND_VIDEO) {
      disabled->erase(disabled->begin() + i);
    }
  }
}

}  // namespace

grpc::Status LocalMeetingsService::Impl::answerRoleChangeLocked(Device& device, const Device& before) {
  const bool changed = device.has_role_change_request() != before.has_role_change_request() ||
                       device.role_change_request().SerializeAsString() !=
                           before.role_change_request().SerializeAsString();
  if (!changed) return grpc::Status::OK;
  if (!isPending(before)) {
    return grpc::Status(grpc::StatusCode::FAILED_PRECONDITION, "no pending role change request");
  }
  const Request::State state = device.role_change_request().state();
  if (state != Request::APPROVED && state != Request::DECLINED) {
    return grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "a role change request is answered by approving or declining");
  }
  // Who asked and for which role is the server's record, whatever the answer says.
  *device.mutable_role_change_request() = before.role_change_request();
  device.mutable_role_change_request()->set_state(state);
  if (state == Request::DECLINED) return grpc::Status::OK;
  mergeAcknowledgements(device, before);
  if (!everyRequirementAcked(device)) {
    return grpc::Status(grpc::StatusCode::FAILED_PRECONDITION, "acknowledgement missing");
  }
  const v1::MeetingRole role = before.role_change_request().requested_meeting_role();
  if (before.meeting_role() == v1::VIEWER && role != v1::VIEWER) grantContributorMedia(device);
  device.set_meeting_role(role);
  return grpc::Status::OK;
}

bool LocalMeetingsService::requestRoleChange(const std::string& meetingDeviceId, const std::string& requesterDeviceId,
                                             v1::MeetingRole role,
                                             const std::vector<v1::AckOperationType>& acknowledgements) {
  absl::MutexLock lock(&impl_->mu);
  SpaceRecord* space = nullptr;
  DeviceRecord* record = impl_->deviceLocked(meetingDeviceId, &space);
  if (!record || record->device.deleted()) return false;
  Device& device = record->device;
  auto* request = device.mutable_role_change_request();
  request->set_requester_meeting_device_id(requesterDeviceId);
  request->set_requested_meeting_role(role);
  request->set_state(Request::PENDING);
  for (v1::AckOperationType type : acknowledgements) {
    v1::AckRequirement* requirement = nullptr;
    for (v1::AckRequirement& existing : *device.mutable_ack_requirements()) {
      if (existing.ack_operation_type() == type) requirement = &existing;
    }
    if (!requirement) requirement = device.add_ack_requirements();
    requirement->set_ack_operation_type(type);
    requirement->set_ack_state(v1::ACK_STATE_REQUESTED);
  }
  impl_->devicesChangedLocked(*space, {device}, nullptr);
  return true;
}

bool LocalMeetingsService::setPrivileges(const std::string& meetingDeviceId,
                                         const std::vector<v1::MeetingDevice::Privilege>& privileges) {
  absl::MutexLock lock(&impl_->mu);
  SpaceRecord* space = nullptr;
  DeviceRecord* record = impl_->deviceLocked(meetingDeviceId, &space);
  if (!record || record->device.deleted()) return false;
  record->device.clear_privileges();
  for (auto privilege : privileges) record->device.add_privileges(privilege);
  impl_->devicesChangedLocked(*space, {record->device}, nullptr);
  return true;
}

bool LocalMeetingsService::setDisabledPrivileges(const std::string& meetingDeviceId,
                                                 const std::vector<v1::MeetingDevice::DisabledPrivilege>& disabled) {
  absl::MutexLock lock(&impl_->mu);
  SpaceRecord* space = nullptr;
  DeviceRecord* record = impl_->deviceLocked(meetingDeviceId, &space);
  if (!record || record->device.deleted()) return false;
  record->device.clear_disabled_privileges();
  for (const auto& element : disabled) *record->device.add_disabled_privileges() = element;
  impl_->devicesChangedLocked(*space, {record->device}, nullptr);
  return true;
}

}  // namespace local_meetings
