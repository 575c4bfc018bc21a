#include "protos/wire/logic/meetings_device_requests.h"

#include "protos/wire/logic/meetings_join_state.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_device_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

namespace meetings {

v1::MeetingDevice makeLocalDevice(const LocalDeviceOptions& options) {
  v1::MeetingDevice device;
  device.set_cloud_session_id(options.cloudSessionId);
  device.set_join_state(static_cast<v1::MeetingDevice_JoinState>(options.joinState));
  if (!options.displayName.empty()) device.set_display_name(options.displayName);
  if (options.breakoutRoomsEnabled) device.add_features(v1::MeetingDevice::FEATURE_BREAKOUT_ROOMS);
  // The server reads the capabilities in this order.
  if (options.audioVideoLocksEnabled) {
    device.add_client_capabilities(v1::MeetingDevice::CLIENT_CAPABILITY_AUDIO_VIDEO_LOCKS);
  }
  if (options.pronounsEnabled) device.add_client_capabilities(v1::MeetingDevice::CLIENT_CAPABILITY_PRONOUNS_VISIBLE);
  device.add_client_capabilities(v1::MeetingDevice::CLIENT_CAPABILITY_HOST_MANAGEMENT);
  if (options.clientSideEncryptionEnabled) {
    device.add_client_capabilities(v1::MeetingDevice::CLIENT_CAPABILITY_CLIENT_SIDE_ENCRYPTION);
  }
  if (options.canJoinViewerEnabledMeetings) {
    device.add_client_capabilities(v1::MeetingDevice::CLIENT_CAPABILITY_VIEWER_INDICATORS);
  }
  if (options.canJoinAsPassiveViewer) device.add_client_capabilities(v1::MeetingDevice::CLIENT_CAPABILITY_VIEWER_ROLE);
  return device;
}

v1::CreateMeetingDeviceRequest makeCreateMeetingDeviceRequest(const std::string& meetingSpaceId,
                                                              const std::string& clientId,
                                                              const std::string& inviteId,
                                                              const LocalDeviceOptions& options) {
  v1::CreateMeetingDeviceRequest request;
  request.set_meeting_space_id(meetingSpaceId);
  *request.mutable_meeting_device() = makeLocalDevice(options);
  request.set_invite_id(inviteId);
  request.set_client_id(clientId);
  return request;
}

v1::MeetingDevice makeJoinStateUpdate(const v1::MeetingDevice& localDevice, int joinState, int participationMode) {
  v1::MeetingDevice update;
  update.set_meeting_device_id(localDevice.meeting_device_id());
  update.set_join_state(static_cast<v1::MeetingDevice_JoinState>(joinState));
  update.set_participation_mode(static_cast<v1::ParticipationMode>(participationMode));
  for (const v1::AckRequirement& requirement : localDevice.ack_requirements()) {
    if (requirement.ack_state() != v1::ACK_STATE_REQUESTED) continue;
    v1::AckRequirement* ack = update.add_ack_requirements();
    *ack = requirement;
    ack->set_ack_state(v1::ACK_STATE_ACKED);
  }
  return update;
}

std::optional<v1::MeetingDevice> makeLeaveUpdate(const v1::MeetingDevice& localDevice) {
  if (!leavingSendsFinalUpdate(localDevice.join_state())) return std::nullopt;
  v1::MeetingDevice update;
  update.set_meeting_device_id(localDevice.meeting_device_id());
  update.set_join_state(v1::MeetingDevice::LEFT);
  return update;
}

v1::MeetingDevice makeClearAudioMuteRequestUpdate(const std::string& meetingDeviceId) {
  v1::MeetingDevice update;
  update.set_meeting_device_id(meetingDeviceId);
  update.mutable_audio_mute_request();  // present, with no requester
  return update;
}

bool shouldMuteForRemoteRequest(const v1::MeetingDevice& ownDevice, bool skipRemoteMutes) {
  if (skipRemoteMutes || !ownDevice.has_audio_mute_request()) return false;
  return !ownDevice.audio_mute_request().by_meeting_device_id().empty();
}

std::optional<v1::MeetingDevice> makeKnockAnswer(const v1::MeetingDevice& knockingDevice, bool admit) {
  if (!hostMayAnswerKnock(knockingDevice.join_state())) return std::nullopt;
  v1::MeetingDevice update;
  update.set_meeting_device_id(knockingDevice.meeting_device_id());
  update.set_join_state(admit ? v1::MeetingDevice::JOINED : v1::MeetingDevice::DENIED);
  return update;
}

v1::UpdateMeetingDeviceRequest makeUpdateMeetingDeviceRequest(const v1::MeetingDevice& device,
                                                              const std::vector<std::string>& paths) {
  v1::UpdateMeetingDeviceRequest request;
  *request.mutable_meeting_device() = device;
  for (const std::string& path : paths) request.mutable_update_mask()->add_paths(path);
  return request;
}

std::vector<v1::MeetingDevice> changedDevices(const v1::BulkUpdateMeetingDevicesResponse& response) {
  std::vector<v1::MeetingDevice> devices;
  for (const auto& item : response.response_items()) {
    if (item.has_meeting_device()) devices.push_back(item.meeting_device());
  }
  return devices;
}

}  // namespace meetings
