#pragma once

// What the client puts into its own meeting device and the device service's
// requests: creation, join-state updates, leaving, clearing a remote mute and
// a host's answer to a knock.

#include <optional>
#include <string>
#include <vector>

namespace zintra::rtc::meetings::v1 {
class MeetingDevice;
class CreateMeetingDeviceRequest;
class UpdateMeetingDeviceRequest;
class BulkUpdateMeetingDevicesResponse;
}  // namespace zintra::rtc::meetings::v1

namespace meetings {

namespace v1 = zintra::rtc::meetings::v1;

// The local device at creation.
struct LocalDeviceOptions {
  std::string cloudSessionId;
  // A MeetingDevice.JoinState number; see joinStateForNewLocalDevice().
  int joinState = 0;
  std::string displayName;
  bool breakoutRoomsEnabled = false;
  bool audioVideoLocksEnabled = false;
  bool pronounsEnabled = false;
  bool clientSideEncryptionEnabled = false;
  bool canJoinViewerEnabledMeetings = false;
  bool canJoinAsPassiveViewer = false;
};

v1::MeetingDevice makeLocalDevice(const LocalDeviceOptions& options);

// |inviteId| may be empty (no invite); |clientId| is the client identifier.
v1::CreateMeetingDeviceRequest makeCreateMeetingDeviceRequest(const std::string& meetingSpaceId,
                                                              const std::string& clientId,
                                                              const std::string& inviteId,
                                                              const LocalDeviceOptions& options);

// The update that asks for |joinState|; it acknowledges every requirement the
// local device still has in the requested state.
v1::MeetingDevice makeJoinStateUpdate(const v1::MeetingDevice& localDevice, int joinState, int participationMode);

// The final update when leaving; nothing when the device is already final.
std::optional<v1::MeetingDevice> makeLeaveUpdate(const v1::MeetingDevice& localDevice);

// Withdraws a remote mute request from the device: an audio mute request
// without a requester.
v1::MeetingDevice makeClearAudioMuteRequestUpdate(const std::string& meetingDeviceId);

// Whether the client must mute its microphone for a request on its own device.
bool shouldMuteForRemoteRequest(const v1::MeetingDevice& ownDevice, bool skipRemoteMutes);

// A host admitting (joined) or rejecting (denied) a device; nothing unless
// the device is knocking.
std::optional<v1::MeetingDevice> makeKnockAnswer(const v1::MeetingDevice& knockingDevice, bool admit);

v1::UpdateMeetingDeviceRequest makeUpdateMeetingDeviceRequest(const v1::MeetingDevice& device,
                                                              const std::vector<std::string>& paths);

// The devices a bulk update changed; items that carry a status are failures
// and change nothing.
std::vector<v1::MeetingDevice> changedDevices(const v1::BulkUpdateMeetingDevicesResponse& response);

}  // namespace meetings
