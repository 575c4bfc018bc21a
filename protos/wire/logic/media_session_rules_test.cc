#include "protos/wire/logic/media_session_rules.h"

#include <gtest/gtest.h>

#include "protos/wire/logic/channel_test_hex.h"

namespace media_session {
namespace {

using channel_test::Hex;
using channel_test::Unhex;
using webrtc_client_video::receive_stream_adapter::ReceiveStreamAdapterConfig;

TEST(MediaSessionWire, GoldenBytes) {
  v1::MediaSession session;
  session.set_name("mediasessions/abc");
  v1::MediaSessionClientConfig* client = session.mutable_client_config();
  client->set_enable_tls_transport(true);                       // 11
  (*client->mutable_routing_directives())["media_router"] = "s";  // 38
  client->set_enable_rtp_muting(true);                          // 47
  const std::string expected =
      "0a116d6564696173657373696f6e732f616263"  // 1: name
      "1a19"                                    // 3: client config
      "5801"                                    // 11: true
      "b202110a0c6d656469615f726f75746572120173"  // 38: {"media_router": "s"}
      "f80201";                                 // 47: true
  EXPECT_EQ(Hex(session.SerializeAsString()), expected);
  v1::MediaSession back;
  ASSERT_TRUE(back.ParseFromString(Unhex(expected)));
  EXPECT_EQ(back.client_config().routing_directives().at("media_router"), "s");
  EXPECT_FALSE(back.has_server_config());
}

TEST(MediaSessionWire, PresenceRules) {
  v1::MediaSessionServerConfig::VideoSsrcTuple tuple;
  EXPECT_EQ(tuple.SerializeAsString(), "");
  tuple.set_primary_ssrc(0);
  EXPECT_EQ(Hex(tuple.SerializeAsString()), "0800");

  v1::VideoCodecCapability capability;
  capability.set_hardware_accelerated(false);
  EXPECT_EQ(Hex(capability.SerializeAsString()), "0800");
  v1::MediaSessionServerConfig server;
  server.set_audio_processor_available(false);
  EXPECT_EQ(server.SerializeAsString(), "");

  v1::VideoProcessorConfig::Effects::LowLightModeOptions lowLight;
  lowLight.set_portrait_restore(false);
  lowLight.mutable_average_brightness()->set_foreground(0.0f);
  EXPECT_EQ(Hex(lowLight.SerializeAsString()), "08001200");
}

TEST(MediaSessionWire, DataChannelOneofAndPackedCompressions) {
  v1::DataChannelConfig channel;
  channel.set_max_retransmits(0);
  EXPECT_EQ(channel.reliability_case(), v1::DataChannelConfig::kMaxRetransmits);
  EXPECT_EQ(Hex(channel.SerializeAsString()), "3000");
  channel.set_reliable(true);
  EXPECT_EQ(Hex(channel.SerializeAsString()), "2001");
  channel.clear_reliability();
  channel.add_compression(v1::COMPRESSION_GZIP);
  channel.add_compression(v1::COMPRESSION_NONE);
  EXPECT_EQ(Hex(channel.SerializeAsString()), "3a020201");
}

TEST(MediaSessionWire, UnknownValuesAndFieldsSurvive) {
  v1::IceCandidate candidate;
  ASSERT_TRUE(candidate.ParseFromString(Unhex("28 07")));
  EXPECT_EQ(Hex(candidate.SerializeAsString()), "2807");
  EXPECT_EQ(CandidateTypeOf(candidate), v1::IceCandidate::HOST);
  candidate.set_type(v1::IceCandidate::RELAY);
  EXPECT_EQ(CandidateTypeOf(candidate), v1::IceCandidate::RELAY);

  v1::StunConfig stun;
  ASSERT_TRUE(stun.ParseFromString(Unhex("0a 01 78 1a 01 75")));  // 1: "x" (undefined), 3: "u"
  EXPECT_EQ(stun.username(), "u");
  EXPECT_EQ(Hex(stun.SerializeAsString()), "1a01750a0178");

  v1::VideoProcessorServerConfig effects;
  ASSERT_TRUE(effects.ParseFromString(Unhex("0a 02 01 05")));
  EXPECT_EQ(Hex(effects.SerializeAsString()), "0a020105");
  EXPECT_EQ(ReadVideoEffect(effects.supported_video_effects(1)), v1::VIDEO_EFFECT_UNSPECIFIED);
  EXPECT_EQ(ReadVideoEffect(effects.supported_video_effects(0)), v1::VIDEO_EFFECT_BACKGROUND_BLUR);

  v1::IceServer server;
  EXPECT_FALSE(server.ParseFromString(Unhex("12 01 ff")));  // username not UTF-8
}

TEST(MediaSessionNames, IdFromName) {
  EXPECT_EQ(MediaSessionIdFromName("mediasessions/abc"), "abc");
  EXPECT_EQ(MediaSessionName("abc"), "mediasessions/abc");
  for (std::string_view bad : {"", "mediasessions/", "short", "othersession/abcdef"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(MediaSessionIdFromName(bad));
  }
}

TEST(MediaSessionDownlink, TableFromTheReceiveAdapter) {
  ReceiveStreamAdapterConfig config;
  EXPECT_FALSE(DownlinkStreamAdapterFrom(config));
  auto* table = config.mutable_backend()->mutable_table();
  auto addCap = [&](int count, int w, int h) {
    auto* cap = table->add_stream_count_resolution_caps();
    cap->set_stream_count(count);
    cap->mutable_resolution_cap()->set_width_px(w);
    cap->mutable_resolution_cap()->set_height_px(h);
  };
  addCap(1, 1280, 720);
  addCap(4, 640, 360);
  table->set_outlier_passthrough_factor(1.5f);
  const std::optional<v1::DownlinkStreamAdapterConfig> out = DownlinkStreamAdapterFrom(config);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->table().stream_count_pixel_count_caps_size(), 2);
  EXPECT_EQ(out->table().stream_count_pixel_count_caps(0).pixel_count_cap(), 1280 * 720);
  EXPECT_EQ(out->table().stream_count_pixel_count_caps(1).stream_count(), 4);
  EXPECT_FLOAT_EQ(out->table().outlier_passthrough_factor(), 1.5f);

  // Setting the table member clears the backend member.
  config.mutable_table();
  EXPECT_FALSE(config.has_backend());
}

TEST(MediaSessionDownlink, InvalidTablesSendNoAdaptation) {
  struct Case {
    const char* name;
    int count, width, height;
    bool duplicate;
    std::optional<float> factor;
  };
  const Case cases[] = {
      {"negative count", -1, 10, 10, false, std::nullopt},
      {"duplicate count", 2, 10, 10, true, std::nullopt},
      {"negative width", 2, -1, 10, false, std::nullopt},
      {"negative height", 2, 10, -1, false, std::nullopt},
      {"factor of one", 2, 10, 10, false, 1.0f},
      {"factor below one", 2, 10, 10, false, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReceiveStreamAdapterConfig config;
    auto* table = config.mutable_table();
    for (int i = 0; i < (c.duplicate ? 2 : 1); ++i) {
      auto* cap = table->add_stream_count_resolution_caps();
      cap->set_stream_count(c.count);
      cap->mutable_resolution_cap()->set_width_px(c.width);
      cap->mutable_resolution_cap()->set_height_px(c.height);
    }
    if (c.factor) table->set_outlier_passthrough_factor(*c.factor);
    EXPECT_FALSE(DownlinkStreamAdapterFrom(config));
  }
}

TEST(MediaSessionChannels, WhatTheOptionsAskFor) {
  VideoCallOptions options;
  auto labels = [](const std::vector<v1::DataChannelConfig>& channels) {
    std::vector<std::string> out;
    for (const auto& c : channels) out.push_back(c.label());
    return out;
  };
  EXPECT_EQ(labels(PrenegotiatedDataChannels(DataChannelNeedsFor(options))),
            (std::vector<std::string>{"dcrpc", "reactions", "k12v-sync"}));

  options.mutable_viewer_config()->set_enable_viewer_mode_bots(true);
  options.mutable_p2p_config();
  const std::vector<v1::DataChannelConfig> all = PrenegotiatedDataChannels(DataChannelNeedsFor(options, {"extra"}));
  EXPECT_EQ(labels(all), (std::vector<std::string>{"dcrpc", "reactions", "k12v-sync", "extra", "logs", "viewer",
                                                   "vosk-p2p-signaling"}));
  EXPECT_EQ(Hex(all[0].SerializeAsString()), "0a056463727063" "3a020201");
  EXPECT_EQ(Hex(all.back().SerializeAsString().substr(20)), "3a0101");
  EXPECT_FALSE(all[0].has_ordered());
  EXPECT_EQ(all[0].reliability_case(), v1::DataChannelConfig::RELIABILITY_NOT_SET);
}

TEST(MediaSessionRules, SmallReadings) {
  VideoCallOptions options;
  EXPECT_FALSE(RequestedVirtualVideoSsrcCount(options));
  options.mutable_viewer_config()->set_enable_viewer_mode(true);
  EXPECT_EQ(RequestedVirtualVideoSsrcCount(options), 6);
  options.set_virtual_video_ssrc_count(9);
  EXPECT_EQ(RequestedVirtualVideoSsrcCount(options), 9);

  EXPECT_EQ(BackgroundBlurRadius(0, true), 40);
  EXPECT_EQ(BackgroundBlurRadius(0, false), 0);
  EXPECT_EQ(BackgroundBlurRadius(12, true), 12);

  EXPECT_EQ(PushChannelConfigFor(options).compression(), v1::COMPRESSION_NONE);
  options.set_gzip_compressed_collection_pushes(true);
  const v1::CollectionsPushChannelConfig push = PushChannelConfigFor(options);
  EXPECT_EQ(push.compression(), v1::COMPRESSION_GZIP);
  EXPECT_TRUE(PushChannelConfigured(push));
  v1::CollectionsPushChannelConfig unspecified;
  unspecified.set_compression(v1::COMPRESSION_GZIP);
  EXPECT_FALSE(PushChannelConfigured(unspecified));
}

}  // namespace
}  // namespace media_session
