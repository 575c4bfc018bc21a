// Golden wire bytes of the meetings API messages: each case encodes to the
// exact bytes and decodes back to an equal message.

#include <gtest/gtest.h>

#include "protos/wire/logic/meetings_device_requests.h"
#include "protos/wire/logic/meetings_join_state.h"
#include "protos/wire/logic/meetings_test_bytes.h"
#include "protos/wire/util/status.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/abuse.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/breakout_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/error_details.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/hand_raise_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/invite_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_device_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/poll_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/question_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/room_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/message_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/user_service.pb.h"

namespace meetings {
namespace {

using testing::bytes;
using testing::encode;
using testing::hex;

// Encodes to |golden|, and |golden| decodes and re-encodes unchanged.
template <typename Message>
void expectGolden(const Message& message, std::string_view golden) {
  EXPECT_EQ(hex(encode(message)), hex(bytes(golden)));
  Message decoded;
  ASSERT_TRUE(decoded.ParseFromString(bytes(golden)));
  EXPECT_EQ(hex(encode(decoded)), hex(bytes(golden)));
}

TEST(MeetingsGolden, MeetingSpace) {
  v1::MeetingSpace space;
  space.set_meeting_space_id("s1");
  space.set_meeting_code("abc");
  space.mutable_call_info()->mutable_settings()->set_chat_lock(true);
  space.mutable_call_info()->mutable_settings()->set_access_lock(false);  // implicit presence: not sent
  space.mutable_call_info()->set_viewer_count(3);
  space.add_accepted_number_class(v1::LOW_COST);
  space.add_accepted_number_class(static_cast<v1::DialInNumberClass>(7));  // unknown to us
  space.mutable_settings()->set_access_lock(false);                         // explicit presence: sent
  space.mutable_settings()->set_chat_lock(true);

  expectGolden(space,
               "0a 02 73 31 12 03 61 62 63 32 07 5a 02 10 01 c8 01 03 5a 02 01 07 7a 04 08 00 18 01");

  v1::MeetingSpace decoded;
  ASSERT_TRUE(decoded.ParseFromString(encode(space)));
  EXPECT_EQ(decoded.accepted_number_class(1), 7);
  EXPECT_TRUE(decoded.settings().has_access_lock());
  EXPECT_FALSE(decoded.settings().access_lock());
  EXPECT_FALSE(decoded.settings().has_present_lock());
}

TEST(MeetingsGolden, OpaqueCallInfoFieldSurvives) {
  // Call info with the paid-plan message 13 and a viewer count.
  const std::string golden = "32 06 c8 01 02 6a 01 41";
  v1::MeetingSpace space;
  ASSERT_TRUE(space.ParseFromString(bytes(golden)));
  EXPECT_EQ(space.call_info().viewer_count(), 2);
  EXPECT_EQ(hex(encode(space)), hex(bytes(golden)));
}

TEST(MeetingsGolden, MeetingDevice) {
  v1::MeetingDevice device;
  device.set_meeting_device_id("d");
  device.set_join_state(v1::MeetingDevice::KNOCKING);
  device.mutable_audio_mute_request();
  device.add_privileges(v1::MeetingDevice::MAY_EJECT);
  device.add_privileges(v1::MeetingDevice::MAY_SPOTLIGHT);
  device.add_features(v1::MeetingDevice::FEATURE_BREAKOUT_ROOMS);
  device.add_client_capabilities(v1::MeetingDevice::CLIENT_CAPABILITY_HOST_MANAGEMENT);
  device.set_meeting_role(v1::COHOST);

  expectGolden(device, "0a 01 64 20 03 62 00 6a 02 01 52 92 01 01 04 ba 02 01 01 f0 02 05");
}

TEST(MeetingsGolden, DeviceKeepsReservedFieldAndUnknownJoinState) {
  // Join state 12 (not a state) and the paid-plan repeated enum 32.
  const std::string golden = "0a 01 64 20 0c 82 02 01 02";
  v1::MeetingDevice device;
  ASSERT_TRUE(device.ParseFromString(bytes(golden)));
  EXPECT_EQ(device.join_state(), 12);
  EXPECT_EQ(outcomeOfLocalJoinState(device.join_state()), LocalJoinStateOutcome::kUnexpected);
  EXPECT_EQ(hex(encode(device)), hex(bytes(golden)));
}

TEST(MeetingsGolden, CreateMeetingDeviceRequest) {
  LocalDeviceOptions options;
  options.cloudSessionId = "c";
  options.joinState = joinStateForNewLocalDevice(/*inPreJoinStage=*/true);
  options.pronounsEnabled = true;
  const std::string clientId = "0123456789abcdef0123456789abcdef";
  auto request = makeCreateMeetingDeviceRequest("spaces/x", clientId, /*inviteId=*/"", options);

  // Device: join state hidden, cloud session "c", capabilities [pronouns, host management];
  // no invite id, no display name, no features.
  expectGolden(request,
               "0a 08 73 70 61 63 65 73 2f 78 12 0b 20 02 b2 01 01 63 ba 02 02 04 01 2a 20 " + hex(clientId));
}

TEST(MeetingsGolden, SyncMeetingSpaceCollectionsRequest) {
  v1::SyncMeetingSpaceCollectionsRequest request;
  request.set_meeting_space_id("s");
  request.mutable_space_request()->mutable_sync_metadata()->set_version(5);
  request.mutable_devices_request();  // full fetch: present and empty
  expectGolden(request, "0a 01 73 12 04 0a 02 08 05 1a 00");
}

TEST(MeetingsGolden, HandRaisesPush) {
  v1::MeetingsPushNotification push;
  auto* update = push.mutable_hand_raises_update();
  update->mutable_sync_metadata()->set_version(7);
  update->add_deleted("h");
  auto* raised = update->mutable_full_collection()->add_resources();
  raised->set_name("n");
  raised->set_hand_raised(true);
  expectGolden(push, "62 10 0a 02 08 07 1a 01 68 2a 07 0a 05 0a 01 6e 18 01");
}

TEST(MeetingsGolden, ErrorDetailsKeepUnrecognisedCode) {
  v1::ErrorDetails details;
  details.set_resolve_meeting_error(static_cast<v1::ResolveMeetingErrorCode>(4));  // no such value
  expectGolden(details, "10 04");

  v1::ErrorDetails gone;
  gone.set_sync_meeting_space_error(v1::SYNC_MEETING_SPACE_COLLECTIONS_CONFERENCE_GONE);
  expectGolden(gone, "38 01");
}

TEST(MeetingsGolden, StatusRecordKeepsItsMessageSet) {
  util::StatusProto status;
  status.set_code(3);
  status.set_message("x");
  status.set_canonical_code(9);
  EXPECT_EQ(hex(encode(status)), "08 03 1a 01 78 30 09");

  // The details (field 5) are not decoded here but written back.
  const std::string withDetails = "08 03 1a 01 78 30 09 2a 00";
  util::StatusProto decoded;
  ASSERT_TRUE(decoded.ParseFromString(bytes(withDetails)));
  EXPECT_EQ(decoded.canonical_code(), 9);
  EXPECT_EQ(hex(encode(decoded)), withDetails);
}

TEST(MeetingsGolden, BulkUpdateItemWithStatus) {
  v1::BulkUpdateMeetingDevicesResponse response;
  auto* item = response.add_response_items();
  item->set_meeting_device_id("d");
  item->mutable_status()->set_code(5);
  expectGolden(response, "0a 07 0a 01 64 12 02 08 05");
}

TEST(MeetingsGolden, ToggleAskForHelp) {
  v1::ToggleAskForHelpRequest request;
  request.set_meeting_space_id("s");
  request.set_breakout_session_id("b");
  request.mutable_help_request()->set_active(false);
  expectGolden(request, "0a 01 73 12 01 62 1a 00");
  EXPECT_EQ(encode(v1::ToggleAskForHelpResponse()), "");
}

TEST(MeetingsGolden, ReportAbuse) {
  v1::ReportAbuseRequest request;
  request.set_meeting_space_id("s");
  request.set_report_reason(v1::ReportAbuseRequest::HARASSMENT);
  request.add_reported_device_ids("d");
  request.set_report_context(v1::ReportAbuseRequest::EJECTION);
  request.set_include_recording(false);
  expectGolden(request, "0a 01 73 10 04 3a 01 64 40 01");
}

TEST(MeetingsGolden, CreatePoll) {
  v1::CreatePollRequest request;
  request.set_parent("p");
  auto* poll = request.mutable_poll();
  poll->set_client_dedupe_id(1);
  poll->set_state(v1::Poll::DRAFT);
  auto* choice = poll->add_questions()->mutable_multiple_choice();
  choice->set_text("q");
  choice->add_choices()->set_text("a");
  poll->set_share_responses(v1::Poll::VISIBLE_TO_MODERATORS);
  expectGolden(request, "0a 01 70 12 12 10 01 18 01 22 0a 0a 08 0a 01 71 12 03 0a 01 61 28 02");
}

TEST(MeetingsGolden, RegionalConfigMap) {
  v1::GetRegionalConfigResponse response;
  auto& region = (*response.mutable_config())["DE"];
  auto* number = region.add_phone_numbers();
  number->set_e164("+1");
  number->set_number_class(v1::HIGH_COST);
  // Map entry: key "DE", value { phone_numbers { e164 "+1", number_class 2 } }.
  expectGolden(response, "0a 0e 0a 02 44 45 12 08 0a 06 0a 02 2b 31 28 02");
}

// Presence of the fields whose zero value still travels, and oneofs that
// hold at most one member.
TEST(MeetingsGolden, PresenceAndOneofs) {
  v1::User::CseIdentityProvider::NativeOidcApplication app;
  EXPECT_EQ(encode(app), "");
  app.set_client_id("");
  EXPECT_EQ(hex(encode(app)), "0a 00");

  v1::MeetingSpace_CallInfo_CallSettings callSettings;
  callSettings.set_access_lock(false);
  EXPECT_EQ(encode(callSettings), "");

  v1::ScheduledEvent event;
  event.mutable_meeting_space()->set_meeting_code("c");
  event.set_tolvane_link("l");
  EXPECT_FALSE(event.has_meeting_space());
  EXPECT_EQ(hex(encode(event)), "12 01 6c");

  v1::InviteeInfo invitee;
  invitee.set_email("e");
  invitee.set_user_id("u");
  invitee.set_phone_number("p");
  EXPECT_EQ(invitee.target_case(), v1::InviteeInfo::kPhoneNumber);
  EXPECT_EQ(hex(encode(invitee)), "1a 01 70");

  v1::CreateAndPushMeetingDeviceRequest push;
  push.set_target_user_id("u");
  push.set_target_resource_name("r");
  EXPECT_FALSE(push.has_target_user_id());
  EXPECT_EQ(hex(encode(push)), "1a 01 72");
}

// Every service with all its methods, in its order; the method order decides
// nothing on the wire but a missing method would fail its calls.
TEST(MeetingsGolden, ServicesAndMethods) {
  using google::protobuf::FileDescriptor;
  struct Case {
    const FileDescriptor* file;
    const char* service;
    int methods;
    const char* firstMethod;
  };
  const Case cases[] = {
      {v1::CreateMeetingSpaceRequest::descriptor()->file(), "MeetingSpaceService", 17, "CreateMeetingSpace"},
      {v1::CreateMeetingDeviceRequest::descriptor()->file(), "MeetingDeviceService", 14, "CreateMeetingDevice"},
      {v1::CreateHandRaiseRequest::descriptor()->file(), "MeetingHandRaiseService", 4, "CreateHandRaise"},
      {v1::CreateMeetingInviteRequest::descriptor()->file(), "MeetingInviteService", 7, "CreateMeetingInvite"},
      {v1::CreateMeetingMessageRequest::descriptor()->file(), "MeetingMessageService", 3, "CreateMeetingMessage"},
      {v1::ListMeetingRoomsRequest::descriptor()->file(), "MeetingRoomService", 2, "ListMeetingRooms"},
      {v1::GetUserRequest::descriptor()->file(), "MeetingUserService", 3, "GetUser"},
      {v1::CreatePollRequest::descriptor()->file(), "MeetingPollService", 7, "ListPollSeriesMetadata"},
      {v1::CreateQuestionRequest::descriptor()->file(), "MeetingQuestionService", 8, "ListQuestionSeriesMetadata"},
      {v1::CreateMediaSessionRequest::descriptor()->file(), "MediaSessionService", 3, "CreateMediaSession"},
      {v1::ToggleAskForHelpRequest::descriptor()->file(), "MeetingBreakoutStateService", 3,
       "InitializeBreakoutState"},
      {v1::ReportAbuseRequest::descriptor()->file(), "MeetingAbuseService", 2, "ReportAbuse"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    const auto* service = c.file->FindServiceByName(c.service);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->full_name(), std::string("zintra.rtc.meetings.v1.") + c.service);
    EXPECT_EQ(service->method_count(), c.methods);
    EXPECT_EQ(service->method(0)->name(), c.firstMethod);
    for (int i = 0; i < service->method_count(); ++i) {
      EXPECT_FALSE(service->method(i)->client_streaming() || service->method(i)->server_streaming());
    }
  }
  EXPECT_EQ(v1::ReportAbuseRequest::descriptor()->file()->FindServiceByName("MeetingRecordingService"), nullptr);
}

}  // namespace
}  // namespace meetings
