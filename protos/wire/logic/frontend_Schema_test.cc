// Wire form of the calling front end's messages: headers, tolvanes, pushes,
// invitations and the media-session bodies.

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include "protos/wire/chat/frontend/client_device.pb.h"
#include "protos/wire/chat/frontend/client_entity.pb.h"
#include "protos/wire/chat/frontend/tolvanes/caption_supported_language.pb.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/chat/frontend/tolvanes/tolvane.pb.h"
#include "protos/wire/chat/shared/tolvanes/eligible_caller_id_token.pb.h"
#include "protos/wire/logic/frontend_Endpoints.h"
#include "protos/wire/logic/frontend_InvitationAck.h"
#include "protos/wire/logic/frontend_PushEnvelope.h"
#include "protos/wire/logic/frontend_TestBytes.h"

namespace orvanda::frontend {
namespace {

using namespace chat::frontend::tolvanes;
using wiretest::ExpectWireForm;
using wiretest::FromHex;
using wiretest::ToHex;

TEST(FrontendSchema, MediaSessionWireForm) {
  MediaSession session;
  session.set_session_id("s");
  auto *content = session.add_client_content();
  content->set_media_type(BUNDLE);
  content->set_dtls_crypto_suite(MediaContent::AEAD_AES_128_GCM);
  session.set_type(MediaSession::TYPE_CLOUD);
  session.set_media_api_variant(MEDIA_API_VARIANT_NO_REDUNDANT_FIELDS);
  auto *channel = session.add_data_channels();
  channel->set_label("r");
  channel->set_max_retransmits(0);
  channel->add_compression(COMPRESSION_GZIP);
  ExpectWireForm(session,
                 "0a0173"                  // session id
                 "1a0408044802"            // client content: bundle, AEAD AES-128-GCM
                 "3801"                    // cloud
                 "880202"                  // media API variant 2 (field 33)
                 "ba02070a017230003802");  // data channel (field 39)
}

TEST(FrontendSchema, PackedOnlyWhereDeclared) {
  SendConfig send;
  send.add_payload_type(96);
  send.add_payload_type(111);
  ExpectWireForm(send, "0a02606f");

  StreamRequest request;
  request.add_ssrc(1);
  request.add_ssrc(2);
  ExpectWireForm(request,
                 "2801" "2802");

  TolvaneParticipant participant;
  participant.add_privilege(TolvaneParticipant::MAY_INVITE);
  participant.add_privilege(TolvaneParticipant::MAY_KICK);
  ExpectWireForm(participant,
                 "980103" "980104");

  chat::frontend::ClientGetEntityByIdRequest lookup;
  lookup.add_additional_entity_data(chat::frontend::IS_MIRTEL_USER);
  lookup.add_additional_entity_data(chat::frontend::HAS_HAD_PAST_TOLVANE);
  ExpectWireForm(lookup,
                 "2001" "2002");
}

TEST(FrontendSchema, Defaults) {
  const MediaContent content;
  EXPECT_FALSE(content.has_media_type());
  EXPECT_EQ(content.media_type(), BUNDLE);

  const MediaSession session;
  EXPECT_EQ(session.media_api_variant(), MEDIA_API_VARIANT_CLASSIC);
  EXPECT_EQ(session.bandwidth_allocation_strategy(), MediaSession::BANDWIDTH_ALLOCATION_DEFAULT);
  EXPECT_FALSE(session.end_to_end_encrypted());

  const MediaSession::DownlinkVideoPauseConfig::DownlinkVideoPauseCodenameTovenhalConfig pause;
  EXPECT_TRUE(pause.relay_at_least_one_stream());
  EXPECT_EQ(pause.max_backoff_level(), 8);
  EXPECT_EQ(pause.cool_down_duration_ms(), 60000);
  EXPECT_EQ(pause.base_unpause_bandwidth_margin_bps(), 50000);
  EXPECT_EQ(pause.unpause_bandwidth_margin_bps_backoff(), 25000);
  EXPECT_EQ(pause.base_unpause_pending_duration_ms(), 0);
  EXPECT_EQ(pause.unpause_pending_duration_ms_backoff(), 250);
  EXPECT_EQ(pause.unpause_stabilization_duration_ms_backoff(), 50);
  EXPECT_EQ(pause.base_priority_unpause_bandwidth_margin_bps(), -1);
  EXPECT_EQ(pause.base_priority_unpause_duration_ms(), 1500);
  EXPECT_EQ(pause.priority_unpause_duration_ms_backoff(), 50);
  EXPECT_EQ(pause.ByteSizeLong(), 0u);

  const TolvaneResolveRequest resolve;
  EXPECT_FALSE(resolve.is_joining());
  EXPECT_EQ(resolve.media_type(), Tolvane::AUDIO_VIDEO);
  EXPECT_EQ(resolve.ByteSizeLong(), 0u);

  EXPECT_EQ(MediaSource::VideoDetails().capture_type(), MediaSource::VideoDetails::CAMERA);
}

TEST(FrontendSchema, ReliabilityIsOneOf) {
  DataChannelConfig channel;
  channel.set_reliable(true);
  channel.set_max_packet_lifetime(500);
  EXPECT_FALSE(channel.has_reliable());
  EXPECT_EQ(channel.reliability_case(), DataChannelConfig::kMaxPacketLifetime);
  ExpectWireForm(channel, "28f403");
}

TEST(FrontendSchema, ClosedEnumKeepsUnknownNumberAsUnknownField) {
  MediaSource source;
  ASSERT_TRUE(source.ParseFromString(FromHex("2009")));  // media type 9
  EXPECT_FALSE(source.has_media_type());
  EXPECT_EQ(ToHex(source.SerializeAsString()), "2009");
}

TEST(FrontendSchema, CaptionLanguagesStayOpen) {
  MediaSession::CaptionConfig config;
  config.set_display_language(EN_US);
  ASSERT_TRUE(
      config.ParseFromString(FromHex("18c801" "2049")));
  EXPECT_EQ(config.display_language(), 200);
  EXPECT_EQ(config.spoken_language(), FR_CA);
  EXPECT_EQ(ToHex(config.SerializeAsString()), "18c8012049");
  EXPECT_TRUE(CaptionSupportedLanguage_IsValid(FR_CA));
  EXPECT_EQ(FR_CA, 73);
}

TEST(FrontendSchema, RequiredFieldsDecideConversion) {
  MediaSource source;
  source.set_source_id("cam");
  auto *region = source.mutable_video_details()->add_interest_region();
  region->set_x(0);
  region->set_y(0);
  region->set_width(1);
  MediaSource converted;
  EXPECT_FALSE(ConvertBetweenForms(source, converted)) << "region height missing";
  region->set_height(1);
  source.mutable_mute_state();
  EXPECT_FALSE(ConvertBetweenForms(source, converted)) << "muted missing";
  source.mutable_mute_state()->set_muted(true);
  source.mutable_play_level_request()->set_play_level(0.5f);
  EXPECT_FALSE(ConvertBetweenForms(source, converted)) << "play level requester missing";
  source.mutable_play_level_request()->set_by_participant_id("p");
  source.mutable_mute_request();
  EXPECT_FALSE(ConvertBetweenForms(source, converted)) << "mute requester missing";
  EXPECT_EQ(converted.ByteSizeLong(), 0u);

  source.mutable_mute_request()->set_by_participant_id("q");
  ASSERT_TRUE(ConvertBetweenForms(source, converted));
  EXPECT_EQ(converted.SerializeAsString(), source.SerializeAsString());
}

TEST(FrontendSchema, HeadersIdsAndTokens) {
  chat::frontend::ClientResponseHeader response;
  response.set_status(chat::frontend::MIGRATED);
  response.set_is_migrated_lite(true);
  ExpectWireForm(response,
                 "080c" "6801");

  chat::shared::tolvanes::EligibleCallerIdToken token;
  token.mutable_caller_id_phone_number()->set_e164("+1");
  token.set_signature_ttl_usec(1);
  ExpectWireForm(token,
                 "0a040a022b31" "1801");

  chat::frontend::ClientClientVersion version;
  ASSERT_TRUE(version.ParseFromString(FromHex("0847")));  // a client id of another product
  EXPECT_EQ(version.client_id(), 71);
}

TEST(FrontendPushEnvelope, MeetingsPushIsFieldThirteen) {
  PushNotification envelope;
  envelope.mutable_meetings_update()->mutable_devices_update();
  ExpectWireForm(envelope, "6a020a00");

  const auto read = ReadMeetingsPushEnvelope(FromHex("6a020a00"));
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->meetings_update().has_devices_update());
}

TEST(FrontendPushEnvelope, OtherMembersAndBadBytes) {
  // Members of other clients (1 here) travel along as unknown data; a
  // media-session push (member 2) is the media library's, not handed on.
  PushNotification envelope;
  ASSERT_TRUE(
      envelope.ParseFromString(FromHex("0a00" "6a020a00")));
  EXPECT_TRUE(envelope.has_meetings_update());
  EXPECT_EQ(ToHex(envelope.SerializeAsString()),
            "6a020a00" "0a00");

  EXPECT_FALSE(ReadMeetingsPushEnvelope(FromHex("1200")).has_value());
  EXPECT_FALSE(ReadMeetingsPushEnvelope(FromHex("6a05")).has_value());  // truncated
  EXPECT_FALSE(ReadMeetingsPushEnvelope(FromHex("ff")).has_value());
  EXPECT_FALSE(ReadMeetingsPushEnvelope("").has_value());
}

TEST(FrontendInvitationAck, AnswerWireForm) {
  chat::frontend::ClientRequestHeader header;
  header.set_language_code("en");
  const auto request =
      MakeInvitationAckRequest(header, "t", 7, TolvaneInvitationAck::ANSWERED, TolvaneInvitationAck::SHOWN);
  ExpectWireForm(request,
                 "0a042202656e" "1209" "0807" "120174" "2808" "3001");
  EXPECT_EQ(Describe(Endpoint::kInvitationAck).path, "tolvane_invitations/ack?alt=proto");
}

TEST(FrontendEndpoints, PathsAndBodies) {
  const struct {
    Endpoint endpoint;
    const char *path;
  } cases[] = {
      {Endpoint::kMediaSessionAdd, "media_sessions/add?alt=proto"},
      {Endpoint::kMediaSessionModify, "media_sessions/modify?alt=proto"},
      {Endpoint::kMediaSessionQuery, "media_sessions/query?alt=proto"},
      {Endpoint::kMediaSessionLog, "media_sessions/log?alt=proto"},
      {Endpoint::kMediaStreamAdd, "media_streams/add?alt=proto"},
      {Endpoint::kMediaStreamModify, "media_streams/modify?alt=proto"},
      {Endpoint::kMediaStreamSearch, "media_streams/search?alt=proto"},
      {Endpoint::kInvitationAck, "tolvane_invitations/ack?alt=proto"},
  };
  // The generated messages are linked in through these.
  MediaSessionAddRequest addRequest;
  TolvaneInvitationAckResponse ackResponse;
  const auto *pool = google::protobuf::DescriptorPool::generated_pool();
  for (const auto &c : cases) {
    const auto &description = Describe(c.endpoint);
    EXPECT_EQ(description.path, c.path);
    EXPECT_NE(pool->FindMessageTypeByName(std::string(description.requestType)), nullptr) << description.requestType;
    EXPECT_NE(pool->FindMessageTypeByName(std::string(description.responseType)), nullptr) << description.responseType;
    EXPECT_EQ(EndpointForRequestType(description.requestType), c.endpoint);
  }
  EXPECT_EQ(EndpointForRequestType(addRequest.GetTypeName()), Endpoint::kMediaSessionAdd);
  EXPECT_EQ(EndpointForRequestType("chat.frontend.tolvanes.MediaSourceAddRequest"), std::nullopt);
}

TEST(FrontendEndpoints, UrlUnderBase) {
  const struct {
    const char *base;
    const char *url;
  } cases[] = {
      {"https://h/api", "https://h/api/media_sessions/log?alt=proto"},
      {"https://h/api/", "https://h/api/media_sessions/log?alt=proto"},
      {"https://h/api//", "https://h/api/media_sessions/log?alt=proto"},
      {"", "/media_sessions/log?alt=proto"},
  };
  for (const auto &c : cases) EXPECT_EQ(EndpointUrl(c.base, Endpoint::kMediaSessionLog), c.url);
}

}  // namespace
}  // namespace orvanda::frontend
