#include <google/protobuf/field_mask.pb.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "communication/stennic/meetings_conversion/session_proto_converter.h"
#include "platform/rtc/testing/LogCapture.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_resource.pb.h"

namespace stennic {
namespace {

template <class Message>
Message ToMeetingsTestParse(const std::string& text) {
  Message message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message;
}

struct ToMeetingsCase {
  const char* name;
  const char* legacy;    // chat.frontend.tolvanes.MediaSession
  const char* meetings;  // zintra.rtc.meetings.v1.MediaSession
  std::vector<std::string> mask;
};

TEST(ConvertToMediaSessionTest, Table) {
  const ToMeetingsCase cases[] = {
      {"nothing gives an empty name and a present client config", "", "client_config {}", {}},
      {"session id and virtual ssrc count",
       R"(session_id: "abc" virtual_video_ssrc_count: 0)",
       R"(name: "mediasessions/abc" client_config { virtual_video_ssrc_count: 0 })",
       {}},
      {"a content without transport still gets dtls and stun",
       "client_content {}",
       "client_config { dtls_config { dtls_certificate_fingerprint {} } stun_config {} }",
       {}},
      {"one content: transport, codecs, extensions, bandwidth",
       R"(client_content {
            transport { ssl_fingerprint { algorithm: "sha-256" fingerprint: "AB:CD" } username: "u" password: "p"
                        dtls_role: ACTPASS candidate { ip: "1.2.3.4" } }
            dtls_crypto_suite: AEAD_AES_256_GCM
            codec { payload_id: 111 name: "opus" media_type: AUDIO sample_rate: 48000 channel_count: 2 bit_rate: 9
                    param { key: "a" value: "1" } param { key: "a" value: "2" } param { key: "b" value: "3" } }
            codec { name: "VP8" media_type: VIDEO video_packetization_format: RAW_PACKETIZATION
                    video_decoder_capability { hardware_accelerated: true max_resolution { width: 1280 } } }
            codec { name: "data" media_type: DATA video_packetization_format: UNKNOWN_PACKETIZATION }
            rtp_header_extension { id: 3 uri: "urn:x" media_type: BUNDLE }
            media_bandwidth { max_down_stream_bandwidth_kbps: 900 } })",
       R"(client_config {
            dtls_config { dtls_certificate_fingerprint { algorithm: "sha-256" fingerprint: "AB:CD" }
                          dtls_role: DTLS_ROLE_ACTPASS crypto_suite: AEAD_AES_256_GCM }
            stun_config { username: "u" password: "p" }
            codecs { payload_id: 111 name: "opus" media_type: AUDIO sample_rate: 48000 channel_count: 2
                     params { key: "a" value: "2" } params { key: "b" value: "3" } }
            codecs { name: "VP8" media_type: VIDEO packetization: RAW_PACKETIZATION
                     video_decoder_capability { hardware_accelerated: true
                                                max_resolution { height: 0 width: 1280 frame_rate: 0 } } }
            codecs { name: "data" }
            rtp_header_extensions { id: 3 uri: "urn:x" }
            downlink_bandwidth_hint { max_bandwidth_kbps: 900 } })",
       {}},
      {"two contents send no transport but the session settings",
       R"(client_content { transport { username: "u" } } client_content {} enable_tls_transport: true)",
       "client_config { enable_tls_transport: true }",
       {"client_config.enable_tls_transport"}},
      {"push format prototext is unspecified",
       "push_channel { format: FORMAT_PROTOTEXT compression: COMPRESSION_GZIP }",
       "client_config { collections_push_channel_config { compression: COMPRESSION_GZIP } }",
       {}},
      {"push format binary is protobuf",
       "push_channel { format: FORMAT_PROTOBUF_BINARY }",
       "client_config { collections_push_channel_config { format: PROTOBUF } }",
       {}},
      {"passive processing and one experiment",
       "audio_processor_config { processing_type: PASSIVE_MODE experiment: ALTERNATIVE_PROCESSING }",
       "client_config { audio_processor_config { processing_type: PASSIVE_MODE processing_mode: ALTERNATIVE_PROCESSING } }",
       {"client_config.audio_processor_config.processing_type"}},
      {"no processing type, two experiments",
       "audio_processor_config { experiment: ALTERNATIVE_PROCESSING experiment: UNKNOWN }",
       "client_config { audio_processor_config {} }",
       {}},
      {"processing none is meetings none",
       "audio_processor_config { processing_type: NONE }",
       "client_config { audio_processor_config { processing_type: NONE } }",
       {"client_config.audio_processor_config.processing_type"}},
      {"caption and tls give exactly their two paths",
       "caption_config { spoken_language: 1 display_language: 73 } enable_tls_transport: false",
       R"(client_config { caption_config { spoken_language_code: "EN_US" display_language_code: "FR_CA" } })",
       {"client_config.caption_config", "client_config.enable_tls_transport"}},
      {"all four paths in order",
       "companion_audio_config { cohort_id: 7 } enable_tls_transport: true caption_config {} "
       "audio_processor_config { processing_type: DENOISER_MODE }",
       R"(client_config { audio_processor_config { processing_type: DENOISER_MODE } caption_config {}
                          enable_tls_transport: true companion_audio_config { cohort_id: 7 } })",
       {"client_config.audio_processor_config.processing_type", "client_config.caption_config",
        "client_config.enable_tls_transport", "client_config.companion_audio_config.cohort_id"}},
      {"blur on without radius is 40",
       "video_processor_config { video_effects { background_blur: true } }",
       "client_config { video_processor_config { effects { background_blur_radius: 40 } } }",
       {}},
      {"blur off without radius is 0",
       "video_processor_config { video_effects { background_blur: false low_light_mode: LOW_LIGHT_MODE_DETECTION_ONLY } }",
       "client_config { video_processor_config { effects { low_light_mode: LOW_LIGHT_MODE_DETECTION_ONLY } } }",
       {}},
      {"blur on with a radius keeps it",
       R"(video_processor_config { video_effects { background_blur: true background_blur_radius: 12 effect_id { id: 4 }
            low_light_mode_options { average_brightness { background: 0.5 } } } })",
       R"(client_config { video_processor_config { effects { background_blur_radius: 12 effect_id { id: 4 }
            low_light_mode_options { average_brightness { background: 0.5 } } } } })",
       {}},
      {"a later media_router extension shard wins",
       R"(media_router_shard: "s1" media_router_extension_shards { extension_name: "media_router" shard: "s2" }
          media_router_extension_shards { extension_name: "x" shard: "s3" })",
       R"(client_config { routing_directives { key: "media_router" value: "s2" }
                          routing_directives { key: "x" value: "s3" } })",
       {}},
      {"session settings",
       R"(anycast_closest_dovra_vip: "10.0.0.1" device_properties { performance_tier: VDI }
          media_director_config { features { backend_video_send_config: true } }
          ice_config_preference: "pref" ice_config_preferences { ice_preference: TURN_ICE_PREFERENCE }
          client_sends_half_resolutions_in_large_conferences: true supports_up_stream_request: true
          treat_audio_silence_as_mute: true media_api_variant: MEDIA_API_VARIANT_NO_REDUNDANT_FIELDS
          end_to_end_encrypted: true
          downlink_stream_adapter_config { table { stream_count_pixel_count_caps { stream_count: 2 pixel_count_cap: 9 }
                                                   outlier_passthrough_factor: 1.5 } }
          data_channels { label: "a" ordered: false id: 0 max_retransmits: 3 compression: COMPRESSION_GZIP
                          compression: COMPRESSION_UNSPECIFIED }
          data_channels { label: "b" reliable: true })",
       R"(client_config { stun_ip_address_hint: "10.0.0.1" device_properties { performance_tier: VDI }
          media_director_config { features { backend_video_send_config: true } }
          ice_config_preference: "pref" ice_config_preferences { ice_preference: TURN_ICE_PREFERENCE }
          client_sends_half_resolutions_in_large_conferences: true supports_up_stream_request: true
          enable_rtp_muting: true media_api_variant: MEDIA_API_VARIANT_NO_REDUNDANT_FIELDS end_to_end_encrypted: true
          downlink_stream_adapter_config { table { stream_count_pixel_count_caps { stream_count: 2 pixel_count_cap: 9 }
                                                   outlier_passthrough_factor: 1.5 } }
          data_channels { label: "a" ordered: false id: 0 max_retransmits: 3 compression: COMPRESSION_GZIP
                          compression: COMPRESSION_UNSPECIFIED }
          data_channels { label: "b" reliable: true } })",
       {}},
  };
  for (const ToMeetingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto legacy = ToMeetingsTestParse<chat::frontend::tolvanes::MediaSession>(c.legacy);
    auto want = ToMeetingsTestParse<zintra::rtc::meetings::v1::MediaSession>(c.meetings);
    // An unset variant reads as its default, Classic, and goes out.
    if (!legacy.has_media_api_variant()) {
      want.mutable_client_config()->set_media_api_variant(zintra::rtc::meetings::v1::MEDIA_API_VARIANT_CLASSIC);
    }
    zintra::rtc::meetings::v1::MediaSession got;
    google::protobuf::FieldMask mask;
    ConvertToMediaSession(legacy, &got, &mask);
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(got, want)) << got.DebugString();
    EXPECT_EQ(std::vector<std::string>(mask.paths().begin(), mask.paths().end()), c.mask);

    // Without a mask the session is the same.
    zintra::rtc::meetings::v1::MediaSession unmasked;
    ConvertToMediaSession(legacy, &unmasked, nullptr);
    EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(unmasked, want));
  }
}

TEST(ConvertToMediaSessionTest, ServerContentConvertsTheRestAndWarnsOnce) {
  platform::rtc::LogCapture log(rtc::LS_WARNING);
  const auto legacy = ToMeetingsTestParse<chat::frontend::tolvanes::MediaSession>(
      R"(session_id: "s" server_content { transport { username: "x" } } server_content {} enable_tls_transport: true)");
  zintra::rtc::meetings::v1::MediaSession got;
  ConvertToMediaSession(legacy, &got, nullptr);
  EXPECT_EQ(got.name(), "mediasessions/s");
  EXPECT_TRUE(got.client_config().enable_tls_transport());
  EXPECT_FALSE(got.client_config().has_stun_config());
  EXPECT_EQ(log.Count("We are never expected to send the ServerContent/ServerConfig from the client."), 1);
}

}  // namespace
}  // namespace stennic
