#include "orvandakit/Entities/MeetingSpace.h"

#include <gtest/gtest.h>

namespace {

using FEKMeetingSpace = MeetingSpace::FEKMeetingSpace;
using Streaming = FEKMeetingSpace::StreamingSessionInfo;
using SessionState = FEKMeetingSpace::SessionStateInfo;

MeetingSpace spaceOf(const FEKMeetingSpace& message) {
  return MeetingSpace(std::make_shared<const FEKMeetingSpace>(message));
}

void addStreaming(FEKMeetingSpace& message, int applicationType, int status, const std::string& id) {
  auto* session = message.mutable_call_info()->add_streaming_sessions();
  session->set_application_type(static_cast<zintra::rtc::meetings::v1::RecordingApplicationType>(applicationType));
  session->set_status(static_cast<Streaming::Status>(status));
  session->set_session_id(id);
}

TEST(MeetingSpaceTest, EmptyOrNullMessageReadsAsEmptyAndInactive) {
  for (const MeetingSpace& space : {MeetingSpace(nullptr), spaceOf(FEKMeetingSpace())}) {
    EXPECT_EQ(space.recordingStatus(), StreamStatus::inactive);
    EXPECT_EQ(space.broadcastingStatus(), StreamStatus::inactive);
    EXPECT_EQ(space.transcriptionStatus(), StreamStatus::inactive);
    EXPECT_EQ(space.publicLivestreamingStatus(), StreamStatus::inactive);
    EXPECT_EQ(space.meetingCode(), "");
    EXPECT_FALSE(space.meetingAlias());
    EXPECT_FALSE(space.calendarEventID());
    EXPECT_FALSE(space.coActivity());
    EXPECT_FALSE(space.pstnInfo);
    EXPECT_EQ(space.viewerCount(), 0);
    EXPECT_EQ(space.accessType(), AccessType::unspecified);
    EXPECT_TRUE(space.availableAccessTypes().empty());
    EXPECT_EQ(space.numberClasses, std::vector<FEKDialInNumberClass>{FEKDialInNumberClassFromRaw(0)});
  }
}

TEST(MeetingSpaceTest, LastSessionOfEachKindWinsAndInvalidTypeIsIgnored) {
  FEKMeetingSpace message;
  addStreaming(message, 1, Streaming::LIVE, "rec-1");
  addStreaming(message, 4, Streaming::STARTING, "broadcast");
  addStreaming(message, 3, Streaming::STARTING, "rec-3");
  addStreaming(message, 2, Streaming::LIVE, "invalid");
  const auto space = spaceOf(message);
  ASSERT_TRUE(space.recordingSessionInfo());
  EXPECT_EQ(space.recordingSessionInfo()->session_id(), "rec-3");
  ASSERT_TRUE(space.broadcastingSessionInfo());
  EXPECT_EQ(space.broadcastingSessionInfo()->session_id(), "broadcast");
  EXPECT_EQ(space.recordingStatus(), StreamStatus::starting);

  // Copies share the message and its sessions.
  const MeetingSpace copy = space;
  EXPECT_EQ(copy.recordingSessionInfo(), space.recordingSessionInfo());
  EXPECT_EQ(copy.meetingSpaceProto(), space.meetingSpaceProto());
}

TEST(MeetingSpaceTest, StreamStatusRules) {
  struct Case {
    int value;
    StreamStatus streaming;     // status of a broadcast session
    StreamStatus sessionState;  // state of a transcription or public livestream
  };
  const Case cases[] = {
      {0, StreamStatus::inactive, StreamStatus::inactive}, {1, StreamStatus::inactive, StreamStatus::starting},
      {2, StreamStatus::starting, StreamStatus::live},     {3, StreamStatus::live, StreamStatus::inactive},
      {9, StreamStatus::inactive, StreamStatus::inactive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    FEKMeetingSpace message;
    addStreaming(message, 4, c.value, "b");
    message.mutable_call_info()->mutable_transcription_session_info()->mutable_session_state_info()->set_session_state(
        static_cast<SessionState::SessionState>(c.value));
    message.mutable_call_info()->add_kinetra_broadcast_session_infos()->mutable_session_state_info()->set_session_state(
        static_cast<SessionState::SessionState>(c.value));
    const auto space = spaceOf(message);
    EXPECT_EQ(space.broadcastingStatus(), c.streaming);
    EXPECT_EQ(space.transcriptionStatus(), c.sessionState);
    EXPECT_EQ(space.publicLivestreamingStatus(), c.sessionState);
  }
}

TEST(MeetingSpaceTest, SecondPublicBroadcastSessionIsTaken) {
  FEKMeetingSpace message;
  message.mutable_call_info()->add_kinetra_broadcast_session_infos()->set_kinetra_broadcast_session_id("first");
  message.mutable_call_info()->add_kinetra_broadcast_session_infos()->set_kinetra_broadcast_session_id("second");
  const auto space = spaceOf(message);
  ASSERT_TRUE(space.publicLivestreamingSessionInfo());
  EXPECT_EQ(space.publicLivestreamingSessionInfo()->kinetra_broadcast_session_id(), "second");
}

TEST(MeetingSpaceTest, DialInFromFirstPhoneAccessAndAcceptedClasses) {
  FEKMeetingSpace message;
  for (int value : {2, 7, 1}) message.add_accepted_number_class(static_cast<zintra::rtc::meetings::v1::DialInNumberClass>(value));
  auto* first = message.add_phone_access();
  first->set_phone_number("+1 555 0100");
  first->set_pin("123456");
  first->set_region_code("US");
  message.add_phone_access()->set_phone_number("+44 20 0000");
  const auto withoutUniversal = spaceOf(message);
  const std::vector<FEKDialInNumberClass> expected = {FEKDialInNumberClassFromRaw(2), FEKDialInNumberClassFromRaw(0),
                                                      FEKDialInNumberClassFromRaw(1)};
  EXPECT_EQ(withoutUniversal.numberClasses, expected);
  ASSERT_TRUE(withoutUniversal.pstnInfo);
  EXPECT_EQ(withoutUniversal.pstnInfo->phoneNumber, "+1 555 0100");
  EXPECT_EQ(withoutUniversal.pstnInfo->pin, "123456");
  EXPECT_EQ(withoutUniversal.pstnInfo->region, "US");
  EXPECT_EQ(withoutUniversal.pstnInfo->internationalPin, std::optional<std::string>(""));
  EXPECT_EQ(withoutUniversal.pstnInfo->numberClasses, std::optional(expected));

  message.mutable_universal_phone_access()->set_pin("999");
  EXPECT_EQ(spaceOf(message).pstnInfo->internationalPin, std::optional<std::string>("999"));
}

TEST(MeetingSpaceTest, AccessTypeFallsBackToSpaceSettingsOnlyForZero) {
  struct Case {
    int callAccess;
    int spaceAccess;
    AccessType expected;
  };
  for (const Case& c : {Case{0, 3, AccessType::restricted}, Case{9, 3, AccessType::unspecified},
                        Case{1, 4, AccessType::open}, Case{0, 0, AccessType::unspecified}}) {
    FEKMeetingSpace message;
    message.mutable_call_info()->mutable_settings()->set_access_type(
        static_cast<zintra::rtc::meetings::v1::AccessType>(c.callAccess));
    message.mutable_settings()->set_access_type(static_cast<zintra::rtc::meetings::v1::AccessType>(c.spaceAccess));
    EXPECT_EQ(spaceOf(message).accessType(), c.expected) << c.callAccess << "/" << c.spaceAccess;
  }
}

TEST(MeetingSpaceTest, CallInfoAccessorsReadTheMessage) {
  FEKMeetingSpace message;
  message.set_meeting_alias("team-sync");
  auto* info = message.mutable_call_info();
  info->set_calendar_event_id("event-7");
  info->mutable_co_activity()->set_activity_title("Watch");
  info->mutable_settings()->set_chat_lock(true);
  info->mutable_abuse_reporting_config()->set_recording_allowed(true);
  info->set_viewer_count(-3);
  info->mutable_cse_info()->set_wrapped_key(std::string("\x00\xff", 2));
  for (int value : {2, 11}) info->add_available_access_types(static_cast<zintra::rtc::meetings::v1::AccessType>(value));
  info->add_available_reactions()->set_emoji("👍");
  message.mutable_settings()->set_cse_enabled(true);
  const auto space = spaceOf(message);
  EXPECT_EQ(space.meetingAlias(), std::optional<std::string>("team-sync"));
  EXPECT_EQ(space.calendarEventID(), std::optional<std::string>("event-7"));
  ASSERT_TRUE(space.coActivity());
  EXPECT_EQ(space.coActivity()->activity_title(), "Watch");
  EXPECT_TRUE(space.chatLock());
  EXPECT_FALSE(space.accessLock());
  EXPECT_TRUE(space.isRecordingAllowed());
  EXPECT_TRUE(space.isClientSideEncrypted());
  EXPECT_EQ(space.viewerCount(), -3);
  EXPECT_EQ(space.wrappedKey(), std::string("\x00\xff", 2));
  EXPECT_EQ(space.availableAccessTypes(), (std::vector<AccessType>{AccessType::trusted, AccessType::unspecified}));
  EXPECT_EQ(space.availableReactions(), std::vector<std::string>{"👍"});
}

TEST(StreamEnumsTest, RawValuesAreExactAndUnknownTextGivesNothing) {
  EXPECT_EQ(AccessTypeFromRawValue("closed"), AccessType::closed);
  EXPECT_EQ(AccessTypeFromRawValue("Open"), std::nullopt);
  EXPECT_EQ(AccessTypeFromRawValue(""), std::nullopt);
  EXPECT_EQ(StreamStatusFromRawValue("stopped"), std::nullopt);
  EXPECT_EQ(StreamStatusFromRawValue("live"), StreamStatus::live);
  EXPECT_EQ(StreamAccessPolicyFromRawValue("public"), StreamAccessPolicy::publicAccess);
  EXPECT_EQ(StreamAccessPolicyFromRawValue("publicAccess"), std::nullopt);
  EXPECT_EQ(defaultStreamAccessPolicy(), StreamAccessPolicy::organization);
  for (AccessType type : {AccessType::open, AccessType::trusted, AccessType::restricted, AccessType::closed,
                          AccessType::unspecified}) {
    EXPECT_EQ(AccessTypeFromRawValue(AccessTypeRawValue(type)), type);
    EXPECT_EQ(AccessTypeFromMessageValue(AccessTypeMessageValue(type)), type);
  }
  EXPECT_EQ(AccessTypeMessageValue(AccessType::unspecified), 0);
  EXPECT_EQ(AccessTypeFromMessageValue(-1), AccessType::unspecified);
  EXPECT_EQ(AccessTypeFromMessageValue(5), AccessType::unspecified);
  EXPECT_EQ(AccessTypeFromMessageValue(std::optional<int32_t>()), AccessType::unspecified);
  EXPECT_EQ(AccessTypeFromMessageValue(std::optional<int32_t>(3)), AccessType::restricted);
  EXPECT_EQ(AccessTypeFromRawValue(" restricted"), std::nullopt);
}

}  // namespace
