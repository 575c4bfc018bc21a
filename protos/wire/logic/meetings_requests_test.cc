// What the client puts into the meetings API requests, and the rules that
// order collection pushes and syncs.

#include <gtest/gtest.h>

#include "protos/wire/logic/meetings_breakout_abuse_requests.h"
#include "protos/wire/logic/meetings_collections_sync.h"
#include "protos/wire/logic/meetings_media_session_requests.h"
#include "protos/wire/logic/meetings_poll_question_requests.h"
#include "protos/wire/logic/meetings_service_requests.h"
#include "protos/wire/logic/meetings_space_requests.h"
#include "protos/wire/logic/meetings_test_bytes.h"
#include "protos/wire/logic/meetings_user_info.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"

namespace meetings {
namespace {

using testing::encode;
using testing::hex;

std::vector<std::string> pathsOf(const google::protobuf::FieldMask& mask) {
  return {mask.paths().begin(), mask.paths().end()};
}

// ---------------------------------------------------------------------------
// Meeting space service

TEST(MeetingsSpaceRequests, ResolveByLinkOrCode) {
  struct Case {
    std::string link;
    bool doNotTreatAsAlias;
  };
  for (const Case& c : {Case{"https://vosk.example/abc-defg-hij", true},
                        Case{"https://vosk.example/lookup/team-sync", false}, Case{"", true}}) {
    SCOPED_TRACE(c.link);
    ResolveRequest resolve = makeResolveByLinkRequest(c.link);
    EXPECT_EQ(resolve.request.meeting_url(), c.link);
    EXPECT_EQ(resolve.request.do_not_treat_as_alias(), c.doNotTreatAsAlias);
    EXPECT_TRUE(resolve.request.meeting_code().empty());
    EXPECT_EQ(resolve.voskId.type(), v1::MEETING_URL);
    EXPECT_EQ(resolve.voskId.value(), c.link);
  }

  ResolveRequest byCode = makeResolveByCodeRequest("abc-defg-hij");
  EXPECT_EQ(hex(encode(byCode.request)), hex("\x0a\x0c" "abc-defg-hij"));  // alias flag not sent
  EXPECT_EQ(byCode.voskId.type(), v1::MEETING_CODE_OR_ALIAS);

  EXPECT_TRUE(makeResolveCodeRequest("c", /*treatAsAlias=*/false).do_not_treat_as_alias());
  EXPECT_FALSE(makeResolveCodeRequest("c", /*treatAsAlias=*/true).do_not_treat_as_alias());
  EXPECT_TRUE(makeMeetingTokenRequest("c").do_not_treat_as_alias());
}

TEST(MeetingsSpaceRequests, CreateAndChatGroup) {
  auto fromCollections = makeCreateSpaceFromCollectionsRequest();
  EXPECT_EQ(hex(encode(fromCollections)), "0a 00");  // an empty space; instant_meeting false
  EXPECT_EQ(encode(makeCreateSpaceForChatRequest("")), "");
  EXPECT_EQ(makeCreateSpaceForChatRequest("chat-1").chat_id(), "chat-1");

  EXPECT_EQ(makeResolveForChatGroupRequest("g", /*audioCall=*/true).media_type(), v1::MEETING_MEDIA_TYPE_AUDIO_ONLY);
  EXPECT_EQ(makeResolveForChatGroupRequest("g", false).media_type(), v1::MEETING_MEDIA_TYPE_AUDIO_VIDEO);
  EXPECT_EQ(makeEndConferenceRequest("s").meeting_space_id(), "s");
}

TEST(MeetingsSpaceRequests, CallSettingPaths) {
  struct Case {
    CallLock lock;
    bool persist;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {CallLock::kChatLock, false, {"call_info.settings.chat_lock"}},
      {CallLock::kChatLock, true, {"call_info.settings.chat_lock", "settings.chat_lock"}},
      {CallLock::kAllowJoiningBeforeHost, true,
       {"call_info.settings.allow_joining_before_host", "settings.allow_joining_before_host"}},
      {CallLock::kModerationEnabled, true, {"call_info.settings.moderation_enabled", "settings.moderation_enabled"}},
      {CallLock::kAudioLock, true, {"call_info.settings.audio_lock"}},
      {CallLock::kVideoLock, true, {"call_info.settings.video_lock"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(callLockUpdatePaths(c.lock, c.persist), c.paths);
  }
  EXPECT_EQ(accessTypeUpdatePaths(true),
            (std::vector<std::string>{"call_info.settings.access_type", "settings.access_type"}));
}

TEST(MeetingsSpaceRequests, PersistedLockCarriesExplicitFalse) {
  auto request = makeCallLockUpdate("s", CallLock::kAccessLock, false, /*persist=*/true);
  EXPECT_EQ(request.meeting_space().meeting_space_id(), "s");
  EXPECT_TRUE(request.meeting_space().settings().has_access_lock());
  EXPECT_FALSE(request.meeting_space().settings().access_lock());
  EXPECT_EQ(pathsOf(request.update_mask()),
            (std::vector<std::string>{"call_info.settings.access_lock", "settings.access_lock"}));

  auto audio = makeCallLockUpdate("s", CallLock::kAudioLock, true, /*persist=*/true);
  EXPECT_TRUE(audio.meeting_space().call_info().settings().audio_lock());
  EXPECT_FALSE(audio.meeting_space().has_settings());

  auto access = makeAccessTypeUpdate("s", v1::ACCESS_TYPE_TRUSTED, false);
  EXPECT_EQ(access.meeting_space().call_info().settings().access_type(), v1::ACCESS_TYPE_TRUSTED);
  EXPECT_FALSE(access.meeting_space().has_settings());
}

// ---------------------------------------------------------------------------
// Collections sync and pushes

TEST(MeetingsCollectionsSync, SubRequestsCarryVersionOnlyForDeltaSyncs) {
  v1::SyncMeetingSpaceCollectionsRequest request;
  request.set_meeting_space_id("s");
  addCollectionSyncRequest(&request, CollectionKind::kDevices, 4, false);
  addCollectionSyncRequest(&request, CollectionKind::kMessages, 0, false);
  addCollectionSyncRequest(&request, CollectionKind::kHandRaises, 9, /*fullSync=*/true);
  addCollectionSyncRequest(&request, CollectionKind::kMeetingInvites, -3, false);

  EXPECT_EQ(request.devices_request().sync_metadata().version(), 4);
  EXPECT_TRUE(request.has_messages_request());
  EXPECT_FALSE(request.messages_request().has_sync_metadata());
  EXPECT_TRUE(request.has_hand_raises_request());
  EXPECT_FALSE(request.hand_raises_request().has_sync_metadata());
  EXPECT_FALSE(request.meeting_invites_request().has_sync_metadata());
  // Switched-off collections and the ones this client never syncs stay absent.
  EXPECT_FALSE(request.has_space_request());
  EXPECT_FALSE(request.has_media_session_request());
  EXPECT_FALSE(request.has_attachments_request());
}

TEST(MeetingsCollectionsSync, FullResultVersion) {
  v1::SyncMeetingSpaceCollectionsResponse response;
  EXPECT_EQ(fullResultVersion(response, CollectionKind::kDevices), 0);  // absent

  response.mutable_devices()->mutable_unmodified()->mutable_sync_metadata()->set_version(12);
  EXPECT_EQ(fullResultVersion(response, CollectionKind::kDevices), 0);  // unmodified is not read

  response.mutable_devices()->mutable_full()->mutable_sync_metadata()->set_version(13);
  response.mutable_meeting_invites_response()->mutable_full()->mutable_sync_metadata()->set_version(2);
  response.mutable_breakout_state()->mutable_full()->mutable_sync_metadata()->set_version(5);
  EXPECT_EQ(fullResultVersion(response, CollectionKind::kDevices), 13);
  EXPECT_EQ(fullResultVersion(response, CollectionKind::kMeetingInvites), 2);
  EXPECT_EQ(fullResultVersion(response, CollectionKind::kBreakoutState), 5);
  EXPECT_EQ(fullResultVersion(response, CollectionKind::kSpace), 0);
}

TEST(MeetingsCollectionsSync, PushOrder) {
  struct Case {
    int64_t held, incoming;
    PushOrder order;
  };
  const Case cases[] = {
      {3, 4, PushOrder::kApply},       {3, 3, PushOrder::kIgnore},
      {3, 2, PushOrder::kIgnore},      {3, 5, PushOrder::kHoldBack},
      {0, 1, PushOrder::kApply},       {INT64_MAX - 1, INT64_MAX, PushOrder::kApply},
      {INT64_MIN, INT64_MAX, PushOrder::kHoldBack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.held) + " -> " + std::to_string(c.incoming));
    EXPECT_EQ(orderOfPush(c.held, c.incoming), c.order);
  }
}

TEST(MeetingsCollectionsSync, PushRouting) {
  v1::MeetingsPushNotification push;
  EXPECT_FALSE(collectionOfPush(push).has_value());
  EXPECT_EQ(pushVersion(push), 0);

  push.mutable_attachments_update()->mutable_sync_metadata()->set_version(3);
  EXPECT_FALSE(collectionOfPush(push).has_value());
  EXPECT_EQ(pushVersion(push), 3);

  push.mutable_poll_series_update()->set_resync_collection("yes");
  EXPECT_EQ(collectionOfPush(push), CollectionKind::kPollSeriesMetadata);
  EXPECT_TRUE(pushRequestsResync(push));

  push.mutable_devices_update()->mutable_sync_metadata()->set_version(8);
  EXPECT_EQ(collectionOfPush(push), CollectionKind::kDevices);
  EXPECT_EQ(pushVersion(push), 8);
  EXPECT_FALSE(pushRequestsResync(push));
}

TEST(MeetingsCollectionsSync, AmbiguousHandRaisePush) {
  v1::MeetingHandRaisesPushNotification push;
  push.mutable_full_collection();
  EXPECT_FALSE(isAmbiguousHandRaisePush(push));
  push.add_deleted("h");
  EXPECT_TRUE(isAmbiguousHandRaisePush(push));
  push.clear_full_collection();
  EXPECT_FALSE(isAmbiguousHandRaisePush(push));
}

TEST(MeetingsCollectionsSync, RunningSessionsBlockDirectMedia) {
  using State = v1::MeetingSpace_SessionStateInfo;
  v1::MeetingSpace space;
  EXPECT_FALSE(spaceBlocksDirectMedia(space));
  auto* stream = space.mutable_call_info()->add_kinetra_broadcast_session_infos();
  stream->mutable_session_state_info()->set_session_state(State::STOPPED);
  EXPECT_FALSE(spaceBlocksDirectMedia(space));
  space.mutable_call_info()->add_kinetra_broadcast_session_infos()->mutable_session_state_info()->set_session_state(
      State::STARTING);
  EXPECT_TRUE(spaceBlocksDirectMedia(space));

  v1::MeetingSpace recording;
  recording.mutable_call_info()->mutable_recording_session_info()->mutable_session_state_info()->set_session_state(
      State::ACTIVE);
  EXPECT_TRUE(spaceBlocksDirectMedia(recording));
}

// ---------------------------------------------------------------------------
// Hand raises, invites, messages, user

TEST(MeetingsServiceRequests, HandRaises) {
  EXPECT_EQ(hex(encode(makeRaiseHandRequest("s"))), "0a 01 73");

  std::vector<v1::HandRaise> raised(2);
  raised[0].set_name("hand/1");
  raised[0].set_meeting_device_id("d1");
  raised[1].set_name("hand/2");
  raised[1].set_meeting_device_id("d2");
  EXPECT_EQ(makeLowerHandRequest(raised, "d2")->name(), "hand/2");
  EXPECT_FALSE(makeLowerHandRequest(raised, "d3").has_value());
  EXPECT_EQ(makeLowerAllHandsRequest("s").meeting_space_id(), "s");
}

TEST(MeetingsServiceRequests, RingBatchesShareOneDedupeId) {
  DedupeCounter counter;
  auto first = makeRingInvitesRequest("s", {"u1", "u2"}, counter);
  ASSERT_EQ(first.requests_size(), 2);
  for (const auto& invite : first.requests()) {
    EXPECT_EQ(invite.parent(), "s");
    EXPECT_EQ(invite.client_dedupe_id(), 1);
    EXPECT_EQ(invite.requested_notification_type(), v1::RING);
  }
  EXPECT_EQ(first.requests(1).invitee_info().user_id(), "u2");

  auto empty = makeRingInvitesRequest("s", {}, counter);
  EXPECT_EQ(empty.parent(), "s");
  EXPECT_EQ(empty.requests_size(), 0);
  EXPECT_EQ(makeRingInvitesRequest("s", {"u"}, counter).requests(0).client_dedupe_id(), 3);
}

TEST(MeetingsServiceRequests, DeclineAndOutcomeValidation) {
  struct Case {
    std::string invite, endpoint, token;
    std::string error;  // empty: valid
  };
  const Case cases[] = {
      {"i", "e", "t", ""},
      {"", "", "", kInvalidInviteId},
      {"i", "", "", kInvalidEndpointId},
      {"i", "e", "", kInvalidMeetingToken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    auto decline = makeDeclineInviteRequest(c.invite, c.endpoint, "client", c.token);
    if (c.error.empty()) {
      const auto& request = std::get<v1::DeclineMeetingInviteRequest>(decline);
      EXPECT_EQ(request.name(), "i");
      EXPECT_EQ(request.invitee_endpoint_id(), "e");
      EXPECT_EQ(request.client_id(), "client");
    } else {
      EXPECT_EQ(std::get<RequestError>(decline).message, c.error);
    }
  }

  auto outcome = makeRingOutcomeRequest("i", "e", v1::LogEventRequest::TIMED_OUT);
  EXPECT_EQ(std::get<v1::LogEventRequest>(outcome).delivered_notification_type(), v1::RING);
  EXPECT_EQ(std::get<RequestError>(makeRingOutcomeRequest("", "e", v1::LogEventRequest::SHOWN)).message,
            kInvalidInviteId);
  EXPECT_EQ(std::get<RequestError>(makeRingOutcomeRequest("i", "", v1::LogEventRequest::SHOWN)).message,
            kInvalidEndpointId);
}

TEST(MeetingsServiceRequests, CreatedInvitesSkipFailures) {
  v1::BatchCreateMeetingInvitesResponse response;
  response.add_response_items()->mutable_status()->set_code(9);
  response.add_response_items()->mutable_meeting_invite()->set_name("invite/1");
  auto invites = createdInvites(response);
  ASSERT_EQ(invites.size(), 1u);
  EXPECT_EQ(invites[0].name(), "invite/1");
}

TEST(MeetingsServiceRequests, ChatMessagesAndUser) {
  DedupeCounter counter;
  auto first = makeChatMessageRequest("s", "hello", counter);
  auto second = makeChatMessageRequest("s", "again", counter);
  EXPECT_EQ(first.meeting_message().client_dedupe_id(), 1);
  EXPECT_EQ(second.meeting_message().client_dedupe_id(), 2);
  EXPECT_EQ(first.meeting_message().content_type(), v1::MeetingMessage::CHAT);
  EXPECT_EQ(first.meeting_message().message_content().text_message(), "hello");
  EXPECT_EQ(makeListMessagesRequest("s").meeting_space_id(), "s");
  EXPECT_EQ(makeGetSignedInUserRequest().name(), "users/me");
}

// ---------------------------------------------------------------------------
// Polls and questions, breakout, abuse, media session

TEST(MeetingsPollQuestionRequests, Polls) {
  DedupeCounter counter;
  auto first = makeCreatePollRequest("series", "Lunch?", {"Yes", "No"}, counter);
  auto second = makeCreatePollRequest("series", "Nothing to choose", {}, counter);
  EXPECT_EQ(first.parent(), "series");
  EXPECT_EQ(first.poll().client_dedupe_id(), 1);
  EXPECT_EQ(second.poll().client_dedupe_id(), 2);
  EXPECT_EQ(first.poll().state(), v1::Poll::DRAFT);
  EXPECT_EQ(first.poll().share_responses(), v1::Poll::VISIBLE_TO_MODERATORS);
  ASSERT_EQ(first.poll().questions_size(), 1);
  const auto& choice = first.poll().questions(0).multiple_choice();
  EXPECT_EQ(choice.text(), "Lunch?");
  ASSERT_EQ(choice.choices_size(), 2);
  EXPECT_EQ(choice.choices(1).text(), "No");
  EXPECT_EQ(second.poll().questions(0).multiple_choice().choices_size(), 0);

  auto answer = makeSubmitPollAnswerRequest("polls/1", "Yes");
  EXPECT_EQ(answer.poll(), "polls/1");
  EXPECT_FALSE(answer.choice().has_answer());
  EXPECT_FALSE(makeUpdatePollRequest(first.poll()).has_update_mask());
  EXPECT_EQ(makeDeletePollRequest("polls/1").name(), "polls/1");
}

TEST(MeetingsPollQuestionRequests, Questions) {
  DedupeCounter counter;
  auto anonymous = makeCreateQuestionRequest("series", "Why?", true, counter);
  auto named = makeCreateQuestionRequest("series", "How?", false, counter);
  EXPECT_TRUE(anonymous.question().is_anonymous());
  EXPECT_EQ(anonymous.question().state(), v1::Question::ACTIVE);
  EXPECT_EQ(named.question().client_dedupe_id(), 2);
  // Question { text "How?", client_dedupe_id 2, state active }: no anonymous flag.
  EXPECT_EQ(hex(encode(named.question())), "10 02 22 04 48 6f 77 3f 30 01");

  auto close = makeSetQuestionsOpenRequest("series", false);
  EXPECT_EQ(close.question_series_metadata().accepting_questions_state(), 2);
  EXPECT_EQ(pathsOf(close.update_mask()), std::vector<std::string>{"accepting_questions_state"});
  EXPECT_EQ(makeSetQuestionsOpenRequest("series", true).question_series_metadata().accepting_questions_state(),
            v1::QuestionSeriesMetadata::ACCEPTING);
  auto anonymity = makeAllowAnonymousQuestionsRequest("series", true);
  EXPECT_TRUE(anonymity.question_series_metadata().allow_anonymous());
  EXPECT_EQ(pathsOf(anonymity.update_mask()), std::vector<std::string>{"allow_anonymous"});

  EXPECT_EQ(makeCastQuestionVoteRequest("q/1", v1::UP).vote_type(), v1::UP);
  EXPECT_EQ(makeDeleteQuestionRequest("q/1").name(), "q/1");
}

TEST(MeetingsBreakoutAbuseRequests, HelpAndReports) {
  EXPECT_EQ(hex(encode(makeToggleAskForHelpRequest("s", "b", false))), "0a 01 73 12 01 62 1a 00");
  EXPECT_EQ(hex(encode(makeToggleAskForHelpRequest("s", "b", true))), "0a 01 73 12 01 62 1a 02 08 01");

  AbuseReport report;
  report.reason = v1::ReportAbuseRequest::SPAM;
  report.context = v1::ReportAbuseRequest::EJECTION;
  report.reportedDeviceIds = {"d1", "d2"};
  auto request = makeReportAbuseRequest("s", report);
  EXPECT_FALSE(request.include_recording());
  EXPECT_EQ(encode(request).find('\x4a'), std::string::npos);  // no field 9
  EXPECT_EQ(request.report_context(), v1::ReportAbuseRequest::EJECTION);
  EXPECT_EQ(request.reported_device_ids_size(), 2);

  report.includeVideo = true;
  report.abuseRecordingId = "rec";
  auto withVideo = makeReportAbuseRequest("s", report);
  EXPECT_TRUE(withVideo.include_recording());
  EXPECT_EQ(withVideo.abuse_recording_id(), "rec");
  EXPECT_EQ(makeReserveAbuseRecordingRequest("s").meeting_space_id(), "s");
}

TEST(MeetingsMediaSessionRequests, GetAndUpdateMask) {
  auto get = makeGetMediaSessionRequest("abc", 7);
  EXPECT_EQ(get.name(), "mediasessions/abc");
  EXPECT_EQ(get.version(), 7);

  v1::MediaSession session;
  session.set_name("mediasessions/abc");
  auto none = makeUpdateMediaSessionRequest(session, {});
  EXPECT_EQ(none.update_mask().paths_size(), 0);
  EXPECT_EQ(none.media_session().name(), "mediasessions/abc");

  MediaSessionUpdateFields fields;
  fields.audioProcessingType = true;
  fields.tlsTransport = true;
  fields.companionCohortId = true;
  EXPECT_EQ(pathsOf(makeUpdateMediaSessionRequest(session, fields).update_mask()),
            (std::vector<std::string>{"client_config.audio_processor_config.processing_type",
                                      "client_config.enable_tls_transport",
                                      "client_config.companion_audio_config.cohort_id"}));
}

// ---------------------------------------------------------------------------
// User record

TEST(MeetingsUserInfo, DefaultsWithoutARecord) {
  v1::User defaults = effectiveUser(nullptr);
  EXPECT_EQ(defaults.log_upload_policy(), v1::User::NEVER);
  EXPECT_EQ(defaults.denoiser_mode(), v1::User::DENOISER_MODE_UNAVAILABLE);
  EXPECT_FALSE(defaults.may_create_meeting_space());
  EXPECT_FALSE(defaults.may_opt_in_for_email_updates());

  v1::User user;
  user.set_denoiser_mode(v1::User::DENOISER_MODE_ON);
  EXPECT_EQ(effectiveUser(&user).denoiser_mode(), v1::User::DENOISER_MODE_ON);
}

TEST(MeetingsUserInfo, Promotion) {
  v1::User user;
  EXPECT_FALSE(showsNewAppPromotion(user));
  user.add_promotions(static_cast<v1::User::UserPromotion>(1));   // reserved
  user.add_promotions(static_cast<v1::User::UserPromotion>(42));  // unknown
  EXPECT_FALSE(showsNewAppPromotion(user));
  user.add_promotions(v1::User::NEW_VOSK_APP_PROMO);
  EXPECT_TRUE(showsNewAppPromotion(user));
}

TEST(MeetingsUserInfo, NativeOidcClientId) {
  v1::User::CseIdentityProvider provider;
  EXPECT_FALSE(nativeOidcClientId(provider, 4).has_value());
  (*provider.mutable_native_oidc_applications())[3].set_client_id("three");
  (*provider.mutable_native_oidc_applications())[5];  // entry without a client id
  EXPECT_EQ(nativeOidcClientId(provider, 1), "three");
  EXPECT_FALSE(nativeOidcClientId(provider, 4).has_value());
  (*provider.mutable_native_oidc_applications())[5].set_client_id("");
  EXPECT_EQ(nativeOidcClientId(provider, 4), "");
}

}  // namespace
}  // namespace meetings
