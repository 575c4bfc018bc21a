// Join-state rules and what the client puts into its own device.

#include <gtest/gtest.h>

#include "protos/wire/logic/meetings_device_requests.h"
#include "protos/wire/logic/meetings_join_state.h"
#include "protos/wire/logic/meetings_test_bytes.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_device_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

namespace meetings {
namespace {

using Outcome = LocalJoinStateOutcome;

TEST(MeetingsJoinState, OutcomeAndFinality) {
  struct Case {
    int state;
    Outcome outcome;
    bool final;
  };
  const Case cases[] = {
      {0, Outcome::kFail, false},             {1, Outcome::kJoin, false},
      {2, Outcome::kPreJoin, false},          {3, Outcome::kMonitorProgress, false},
      {4, Outcome::kFail, true},              {5, Outcome::kPreJoin, false},
      {6, Outcome::kFail, true},              {7, Outcome::kFail, true},
      {8, Outcome::kFail, true},              {9, Outcome::kRetryJoin, false},
      {10, Outcome::kFail, false},            {11, Outcome::kFail, true},
      {12, Outcome::kUnexpected, false},      {13, Outcome::kMonitorProgress, false},
      {14, Outcome::kMonitorProgress, false}, {15, Outcome::kUnexpected, false},
      {-1, Outcome::kUnexpected, false},      {1 << 30, Outcome::kUnexpected, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    EXPECT_EQ(outcomeOfLocalJoinState(c.state), c.outcome);
    EXPECT_EQ(isFinalJoinState(c.state), c.final);
    EXPECT_EQ(leavingSendsFinalUpdate(c.state), !c.final);
    EXPECT_EQ(hostMayAnswerKnock(c.state), c.state == 3);
  }
  EXPECT_STREQ(joinStateName(13), "WAITING");
  EXPECT_STREQ(joinStateName(12), "unrecognised");
}

TEST(MeetingsDeviceRequests, NewDeviceCarriesOnlyEnabledFeaturesInOrder) {
  LocalDeviceOptions options;
  options.cloudSessionId = "session";
  options.joinState = joinStateForNewLocalDevice(false);
  v1::MeetingDevice bare = makeLocalDevice(options);
  EXPECT_EQ(bare.join_state(), v1::MeetingDevice::JOINED);
  EXPECT_TRUE(bare.display_name().empty());
  EXPECT_EQ(bare.features_size(), 0);
  ASSERT_EQ(bare.client_capabilities_size(), 1);
  EXPECT_EQ(bare.client_capabilities(0), v1::MeetingDevice::CLIENT_CAPABILITY_HOST_MANAGEMENT);
  // No field 18 at all, not an empty packed field.
  EXPECT_EQ(testing::encode(bare).find("\x92\x01"), std::string::npos);

  options.displayName = "Ada";
  options.breakoutRoomsEnabled = true;
  options.audioVideoLocksEnabled = true;
  options.pronounsEnabled = true;
  options.clientSideEncryptionEnabled = true;
  options.canJoinViewerEnabledMeetings = true;
  options.canJoinAsPassiveViewer = true;
  v1::MeetingDevice full = makeLocalDevice(options);
  EXPECT_EQ(full.display_name(), "Ada");
  ASSERT_EQ(full.features_size(), 1);
  EXPECT_EQ(full.features(0), v1::MeetingDevice::FEATURE_BREAKOUT_ROOMS);
  const std::vector<int> expected = {
      v1::MeetingDevice::CLIENT_CAPABILITY_AUDIO_VIDEO_LOCKS, v1::MeetingDevice::CLIENT_CAPABILITY_PRONOUNS_VISIBLE,
      v1::MeetingDevice::CLIENT_CAPABILITY_HOST_MANAGEMENT,
      v1::MeetingDevice::CLIENT_CAPABILITY_CLIENT_SIDE_ENCRYPTION,
      v1::MeetingDevice::CLIENT_CAPABILITY_VIEWER_INDICATORS, v1::MeetingDevice::CLIENT_CAPABILITY_VIEWER_ROLE};
  EXPECT_EQ(std::vector<int>(full.client_capabilities().begin(), full.client_capabilities().end()), expected);
}

TEST(MeetingsDeviceRequests, CreateRequestLeavesOutEmptyInvite) {
  LocalDeviceOptions options;
  options.joinState = joinStateForNewLocalDevice(true);
  auto request = makeCreateMeetingDeviceRequest("space", "client", "", options);
  EXPECT_TRUE(request.invite_id().empty());
  EXPECT_FALSE(request.trusted());
  EXPECT_EQ(request.meeting_device().join_state(), v1::MeetingDevice::HIDDEN);
  EXPECT_EQ(makeCreateMeetingDeviceRequest("space", "client", "invite", options).invite_id(), "invite");
}

TEST(MeetingsDeviceRequests, JoinStateUpdateAcknowledgesPendingRequirements) {
  v1::MeetingDevice local;
  local.set_meeting_device_id("me");
  local.set_display_name("not copied");
  auto* pending = local.add_ack_requirements();
  pending->set_ack_operation_type(v1::ACK_OPERATION_RECORDING);
  pending->set_ack_state(v1::ACK_STATE_REQUESTED);
  pending->mutable_ack_detail()->set_notification_text("This call is recorded");
  local.add_ack_requirements()->set_ack_state(v1::ACK_STATE_ACKED);  // already given

  v1::MeetingDevice update =
      makeJoinStateUpdate(local, v1::MeetingDevice::JOINED, v1::PARTICIPATION_MODE_COMPANION);
  EXPECT_EQ(update.meeting_device_id(), "me");
  EXPECT_TRUE(update.display_name().empty());
  EXPECT_EQ(update.join_state(), v1::MeetingDevice::JOINED);
  EXPECT_EQ(update.participation_mode(), v1::PARTICIPATION_MODE_COMPANION);
  ASSERT_EQ(update.ack_requirements_size(), 1);
  EXPECT_EQ(update.ack_requirements(0).ack_state(), v1::ACK_STATE_ACKED);
  EXPECT_EQ(update.ack_requirements(0).ack_operation_type(), v1::ACK_OPERATION_RECORDING);
  EXPECT_EQ(update.ack_requirements(0).ack_detail().notification_text(), "This call is recorded");
}

TEST(MeetingsDeviceRequests, LeavingSendsLeftUnlessAlreadyFinal) {
  v1::MeetingDevice local;
  local.set_meeting_device_id("me");
  local.set_join_state(v1::MeetingDevice::JOINED);
  auto update = makeLeaveUpdate(local);
  ASSERT_TRUE(update.has_value());
  EXPECT_EQ(update->join_state(), v1::MeetingDevice::LEFT);
  EXPECT_EQ(update->meeting_device_id(), "me");

  local.set_join_state(v1::MeetingDevice::EJECTED);
  EXPECT_FALSE(makeLeaveUpdate(local).has_value());
}

TEST(MeetingsDeviceRequests, RemoteMuteRequests) {
  v1::MeetingDevice own;
  EXPECT_FALSE(shouldMuteForRemoteRequest(own, false));
  own.mutable_audio_mute_request();  // present, no requester
  EXPECT_FALSE(shouldMuteForRemoteRequest(own, false));
  own.mutable_audio_mute_request()->set_by_meeting_device_id("host");
  EXPECT_TRUE(shouldMuteForRemoteRequest(own, false));
  EXPECT_FALSE(shouldMuteForRemoteRequest(own, /*skipRemoteMutes=*/true));

  v1::MeetingDevice clear = makeClearAudioMuteRequestUpdate("d");
  EXPECT_EQ(testing::hex(testing::encode(clear)), "0a 01 64 62 00");
}

TEST(MeetingsDeviceRequests, KnockAnswersOnlyForKnockingDevices) {
  v1::MeetingDevice device;
  device.set_meeting_device_id("guest");
  device.set_join_state(v1::MeetingDevice::KNOCKING);
  EXPECT_EQ(makeKnockAnswer(device, true)->join_state(), v1::MeetingDevice::JOINED);
  EXPECT_EQ(makeKnockAnswer(device, false)->join_state(), v1::MeetingDevice::DENIED);
  device.set_join_state(v1::MeetingDevice::WAITING);
  EXPECT_FALSE(makeKnockAnswer(device, true).has_value());
}

TEST(MeetingsDeviceRequests, BulkUpdateAppliesOnlyChangedDevices) {
  v1::BulkUpdateMeetingDevicesResponse response;
  response.add_response_items()->mutable_status()->set_code(7);
  EXPECT_TRUE(changedDevices(response).empty());
  response.add_response_items()->mutable_meeting_device()->set_meeting_device_id("d");
  auto changed = changedDevices(response);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].meeting_device_id(), "d");
}

TEST(MeetingsDeviceRequests, UpdateRequestCarriesMask) {
  v1::MeetingDevice device;
  device.set_meeting_device_id("d");
  auto request = makeUpdateMeetingDeviceRequest(device, {"join_state", "participation_mode"});
  ASSERT_EQ(request.update_mask().paths_size(), 2);
  EXPECT_EQ(request.update_mask().paths(1), "participation_mode");
  EXPECT_FALSE(makeUpdateMeetingDeviceRequest(device, {}).has_update_mask());
}

}  // namespace
}  // namespace meetings
