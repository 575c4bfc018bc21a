#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "communication/stennic/meetings_conversion/session_proto_converter.h"
#include "platform/rtc/testing/LogCapture.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_resource.pb.h"

namespace stennic {
namespace {

namespace legacy = chat::frontend::tolvanes;

struct FromMeetingsCase {
  const char* name;
  const char* meetings;  // zintra.rtc.meetings.v1.MediaSession
  std::function<void(const legacy::MediaSession&)> check;
  const char* logged = nullptr;  // a warning or error that must appear once
};

TEST(ConvertToLegacyMediaSessionTest, Table) {
  const FromMeetingsCase cases[] = {
      {"nothing writes nothing", "", [](const legacy::MediaSession& s) { EXPECT_EQ(s.ByteSizeLong(), 0u); }},
      {"the name gives the session id and the fixed values", R"(name: "mediasessions/abc-1")",
       [](const legacy::MediaSession& s) {
         EXPECT_EQ(s.session_id(), "abc-1");
         EXPECT_EQ(s.type(), legacy::MediaSession::TYPE_CLOUD);
         EXPECT_TRUE(s.enable_virtual_audio_ssrcs());
         ASSERT_EQ(s.client_content_size(), 1);
         ASSERT_EQ(s.server_content_size(), 1);
         EXPECT_EQ(s.client_content(0).media_type(), legacy::BUNDLE);
         EXPECT_FALSE(s.client_content(0).has_sctp_protocol());
         EXPECT_EQ(s.server_content(0).sctp_protocol(), "webrtc-datachannel");
         EXPECT_EQ(s.server_content(0).media_type(), legacy::BUNDLE);
         EXPECT_EQ(s.server_content(0).transport().candidate_size(), 0);
         EXPECT_TRUE(s.has_video_processor_server_config());
         EXPECT_FALSE(s.has_speaker_switching_level()) << "loudest speaker 0";
         EXPECT_FALSE(s.has_active_audio_processing_type());
         EXPECT_EQ(s.push_channel_size(), 0);
         EXPECT_TRUE(s.has_enable_tls_transport());
         EXPECT_FALSE(s.has_anycast_closest_dovra_vip());
         EXPECT_FALSE(s.has_caption_config());
       }},
      {"no audio processor config still gives processing none", R"(name: "mediasessions/a")",
       [](const legacy::MediaSession& s) {
         ASSERT_TRUE(s.audio_processor_config().has_processing_type());
         EXPECT_EQ(s.audio_processor_config().processing_type(), legacy::MediaSession::AudioProcessorConfig::NONE);
         EXPECT_EQ(s.audio_processor_config().experiment_size(), 0);
       }},
      {"the denoiser is active only when the server has the processor",
       R"(name: "mediasessions/a" client_config { audio_processor_config { processing_type: DENOISER_MODE } })",
       [](const legacy::MediaSession& s) { EXPECT_FALSE(s.has_active_audio_processing_type()); }},
      {"server processor available",
       R"(name: "mediasessions/a" server_config { audio_processor_available: true }
          client_config { audio_processor_config { processing_type: PASSIVE_MODE processing_mode: ALTERNATIVE_PROCESSING } })",
       [](const legacy::MediaSession& s) {
         EXPECT_EQ(s.active_audio_processing_type(), legacy::MediaSession::AudioProcessorConfig::PASSIVE_MODE);
         EXPECT_EQ(s.audio_processor_config().processing_type(),
                   legacy::MediaSession::AudioProcessorConfig::PASSIVE_MODE);
         ASSERT_EQ(s.audio_processor_config().experiment_size(), 1);
         EXPECT_EQ(s.audio_processor_config().experiment(0),
                   legacy::MediaSession::AudioProcessorConfig::ALTERNATIVE_PROCESSING);
       }},
      {"candidates: type 0 is host without a warning, protocol kept",
       R"(name: "mediasessions/a" server_config { ice_candidates { protocol: TCP ip: "1.2.3.4" port: 443 priority: 9 } })",
       [](const legacy::MediaSession& s) {
         const legacy::MediaIceCandidate& c = s.server_content(0).transport().candidate(0);
         EXPECT_EQ(c.component(), legacy::MediaIceCandidate::RTP);
         EXPECT_EQ(c.protocol(), legacy::MediaIceCandidate::TCP);
         EXPECT_EQ(c.ip(), "1.2.3.4");
         EXPECT_EQ(c.port(), 443);
         EXPECT_EQ(c.priority(), 9);
         EXPECT_EQ(c.type(), legacy::MediaIceCandidate::HOST);
       }},
      {"candidate type 7 is host with a warning",
       R"(name: "mediasessions/a" server_config { ice_candidates { type: 7 } ice_candidates { type: RELAY } })",
       [](const legacy::MediaSession& s) {
         EXPECT_EQ(s.server_content(0).transport().candidate(0).type(), legacy::MediaIceCandidate::HOST);
         EXPECT_FALSE(s.server_content(0).transport().candidate(0).has_protocol());
         EXPECT_EQ(s.server_content(0).transport().candidate(1).type(), legacy::MediaIceCandidate::RELAY);
       },
       "Unrecognized IceCandidate::Type: 7"},
      {"an unknown candidate protocol is left out, not fatal",
       R"(name: "mediasessions/a" server_config { ice_candidates { protocol: 9 ip: "1.1.1.1" } })",
       [](const legacy::MediaSession& s) {
         EXPECT_FALSE(s.server_content(0).transport().candidate(0).has_protocol());
         EXPECT_EQ(s.server_content(0).transport().candidate(0).ip(), "1.1.1.1");
       },
       "IceCandidate::Protocol must be set."},
      {"codec params in key order, media type, packetization, capability",
       R"(name: "mediasessions/a" server_config {
            codecs { payload_id: 96 name: "VP9" media_type: VIDEO params { key: "b" value: "2" } params { key: "a" value: "1" }
                     packetization: 5 video_encoder_capability { max_hardware_instances: 2 } }
            rtp_header_extensions { id: 4 uri: "urn:y" } })",
       [](const legacy::MediaSession& s) {
         const legacy::MediaCodec& codec = s.server_content(0).codec(0);
         EXPECT_EQ(codec.payload_id(), 96);
         EXPECT_EQ(codec.media_type(), legacy::VIDEO);
         ASSERT_EQ(codec.param_size(), 2);
         EXPECT_EQ(codec.param(0).key(), "a");
         EXPECT_EQ(codec.param(1).key(), "b");
         ASSERT_EQ(codec.video_packetization_format_size(), 1);
         EXPECT_EQ(codec.video_packetization_format(0), legacy::UNKNOWN_PACKETIZATION);
         EXPECT_FALSE(codec.has_bit_rate());
         EXPECT_TRUE(codec.video_encoder_capability().has_hardware_accelerated());
         EXPECT_EQ(codec.video_encoder_capability().max_hardware_instances(), 2);
         EXPECT_FALSE(codec.has_video_decoder_capability());
         EXPECT_FALSE(s.server_content(0).rtp_header_extension(0).has_media_type()) << "0 stays unset";
       }},
      {"an unknown codec media type is left out, not fatal",
       R"(name: "mediasessions/a" server_config { codecs { name: "x" media_type: 5 } })",
       [](const legacy::MediaSession& s) { EXPECT_FALSE(s.server_content(0).codec(0).has_media_type()); },
       "MediaType must be set."},
      {"an unknown push format gives no push channel, not fatal",
       R"(name: "mediasessions/a" client_config { collections_push_channel_config { format: 3 } })",
       [](const legacy::MediaSession& s) { EXPECT_EQ(s.push_channel_size(), 0); },
       "CollectionsPushChannelConfig::Format must be set."},
      {"push channel format and compression",
       R"(name: "mediasessions/a" client_config { collections_push_channel_config { format: PROTOBUF compression: COMPRESSION_GZIP } })",
       [](const legacy::MediaSession& s) {
         ASSERT_EQ(s.push_channel_size(), 1);
         EXPECT_EQ(s.push_channel(0).format(), legacy::PushChannel::FORMAT_PROTOBUF);
         EXPECT_EQ(s.push_channel(0).compression(), legacy::COMPRESSION_GZIP);
         EXPECT_FALSE(s.push_channel(0).has_channel_id());
       }},
      {"a bandwidth maximum of 0 stays unset",
       R"(name: "mediasessions/a" client_config { downlink_bandwidth_hint { min_bandwidth_kbps: 50 } })",
       [](const legacy::MediaSession& s) {
         const legacy::MediaBandwidth& b = s.client_content(0).media_bandwidth();
         EXPECT_EQ(b.min_down_stream_bandwidth_kbps(), 50u);
         EXPECT_FALSE(b.has_max_down_stream_bandwidth_kbps());
         EXPECT_FALSE(b.has_start_down_stream_bandwidth_kbps());
       }},
      {"dtls, stun and crypto suite",
       R"(name: "mediasessions/a" client_config { dtls_config { dtls_role: 9 crypto_suite: 8 } stun_config { password: "p" } }
          server_config { dtls_config { dtls_certificate_fingerprint { algorithm: "sha-256" } dtls_role: DTLS_ROLE_PASSIVE } })",
       [](const legacy::MediaSession& s) {
         EXPECT_EQ(s.client_content(0).transport().dtls_role(), legacy::MediaTransport::UNSUPPORTED);
         EXPECT_TRUE(s.client_content(0).has_dtls_crypto_suite());
         EXPECT_EQ(s.client_content(0).dtls_crypto_suite(), legacy::MediaContent::CRYPTO_SUITE_UNSPECIFIED);
         EXPECT_EQ(s.client_content(0).transport().password(), "p");
         EXPECT_EQ(s.server_content(0).transport().ssl_fingerprint().algorithm(), "sha-256");
         EXPECT_EQ(s.server_content(0).transport().dtls_role(), legacy::MediaTransport::PASSIVE);
         EXPECT_FALSE(s.server_content(0).has_dtls_crypto_suite()) << "suite 0 stays unset";
       }},
      {"server settings: ssrcs, ice servers, effects, loudest speaker, data channels",
       R"(name: "mediasessions/a" server_config {
            virtual_audio_ssrcs: 11 virtual_audio_ssrcs: 12
            virtual_video_ssrcs { primary_ssrc: 21 rtx_ssrc: 22 }
            ice_server_config { ice_servers { urls: "turn:a" urls: "turn:b" username: "u" credential: "c" }
                                ice_transport_policy: "relay" }
            video_processor_config { supported_video_effects: VIDEO_EFFECT_LOW_LIGHT_MODE supported_video_effects: 9 }
            loudest_speaker_csrc: 77
            data_channels { label: "captions" ordered: true max_packet_lifetime: 500 compression: COMPRESSION_GZIP compression: 7 } }
          client_config { data_channels { label: "ignored" } })",
       [](const legacy::MediaSession& s) {
         ASSERT_EQ(s.virtual_audio_ssrc_size(), 2);
         EXPECT_EQ(s.virtual_audio_ssrc(1), 12u);
         EXPECT_EQ(s.virtual_video_ssrc_count(), 1);
         EXPECT_EQ(s.virtual_video_ssrc_configs(0).rtx_ssrc(), 22);
         const legacy::MediaIceServer& ice = s.ice_server_config().ice_servers(0);
         EXPECT_EQ(ice.urls_size(), 2);
         EXPECT_EQ(ice.credential(), "c");
         EXPECT_EQ(s.ice_server_config().ice_transport_policy(), "relay");
         ASSERT_EQ(s.video_processor_server_config().supported_video_effects_size(), 2);
         EXPECT_EQ(s.video_processor_server_config().supported_video_effects(1),
                   legacy::MediaSession::VideoProcessorServerConfig::VIDEO_EFFECT_UNSPECIFIED);
         EXPECT_EQ(s.speaker_switching_level(), legacy::MediaSession::SPEAKER_SWITCHING_LOUDEST);
         EXPECT_EQ(s.loudest_speaker_csrc(), 77u);
         ASSERT_EQ(s.data_channels_size(), 1);
         EXPECT_EQ(s.data_channels(0).label(), "captions");
         EXPECT_TRUE(s.data_channels(0).ordered());
         EXPECT_FALSE(s.data_channels(0).has_id());
         EXPECT_EQ(s.data_channels(0).max_packet_lifetime(), 500);
         ASSERT_EQ(s.data_channels(0).compression_size(), 2);
         EXPECT_EQ(s.data_channels(0).compression(1), legacy::COMPRESSION_UNSPECIFIED);
       }},
      {"client settings",
       R"(name: "mediasessions/a" client_config {
            stun_ip_address_hint: "10.1.1.1" device_properties { performance_tier: 9 }
            media_director_config { features { backend_video_send_singlecast: true } }
            companion_audio_config { cohort_id: 5 }
            caption_config { spoken_language_code: "DE" display_language_code: "FR_CA" include_untranslated_captions: true }
            ice_config_preference: "p" enable_rtp_muting: true media_api_variant: 7
            video_processor_config { effects { low_light_mode: 2 effect_id { id: 3 } } } })",
       [](const legacy::MediaSession& s) {
         EXPECT_EQ(s.anycast_closest_dovra_vip(), "10.1.1.1");
         EXPECT_TRUE(s.device_properties().has_performance_tier());
         EXPECT_EQ(s.device_properties().performance_tier(), 0);
         EXPECT_TRUE(s.media_director_config().features().backend_video_send_singlecast());
         EXPECT_TRUE(s.media_director_config().features().has_backend_video_send_config());
         EXPECT_EQ(s.companion_audio_config().cohort_id(), 5);
         EXPECT_EQ(s.caption_config().spoken_language(), 16);
         EXPECT_TRUE(s.caption_config().has_display_language());
         EXPECT_EQ(s.caption_config().display_language(), 0);
         EXPECT_TRUE(s.caption_config().include_untranslated_captions());
         EXPECT_EQ(s.ice_config_preference(), "p");
         EXPECT_TRUE(s.treat_audio_silence_as_mute());
         EXPECT_FALSE(s.has_media_api_variant());
         const auto& effects = s.video_processor_config().video_effects();
         EXPECT_TRUE(effects.has_background_blur_radius());
         EXPECT_FALSE(effects.has_background_blur());
         EXPECT_EQ(effects.low_light_mode(), 2);
         EXPECT_EQ(effects.effect_id().id(), 3);
         EXPECT_FALSE(effects.has_low_light_mode_options());
       }},
  };
  for (const FromMeetingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    zintra::rtc::meetings::v1::MediaSession in;
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(c.meetings, &in));
    platform::rtc::LogCapture log(rtc::LS_WARNING);
    legacy::MediaSession out;
    ConvertToLegacyMediaSession(in, &out);
    c.check(out);
    if (c.logged != nullptr) {
      EXPECT_EQ(log.Count(c.logged), 1) << log.text();
    } else {
      EXPECT_EQ(log.lines().size(), 0u) << log.text();
    }
  }
}

}  // namespace
}  // namespace stennic
