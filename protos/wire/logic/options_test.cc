#include <gtest/gtest.h>

#include "protos/wire/logic/channel_test_hex.h"
#include "protos/wire/logic/options_direct_connections.h"
#include "protos/wire/logic/options_video_call_options_builder.h"

namespace options {
namespace {

using channel_test::Hex;
using channel_test::Unhex;
using Options = VideoCallOptions;

TEST(VideoCallOptionsWire, EmptyBufferReadsTheDefaults) {
  Options options;
  ASSERT_TRUE(options.ParseFromString(""));
  EXPECT_TRUE(options.enable_audio());
  EXPECT_TRUE(options.enable_aec());
  EXPECT_TRUE(options.enable_new_getstats());
  EXPECT_EQ(options.knocking_timeout_seconds(), 30);
  EXPECT_EQ(options.max_view_request_size(), 1000000);
  EXPECT_EQ(options.rpc_timeout_seconds(), 40);
  EXPECT_EQ(options.rpc_max_attempts(), 3);
  EXPECT_EQ(options.dcrpc_timeout_seconds(), 10);
  EXPECT_EQ(options.dcrpc_max_attempts(), 3);
  EXPECT_EQ(options.poll_search_delay_millis(), 10000);
  EXPECT_EQ(options.audio_monitor_poll_period_millis(), 100);
  EXPECT_EQ(options.apmz3_audio_level_poll_period_millis(), 200);
  EXPECT_EQ(options.audio_screenshare_buffer_size(), 24000);
  EXPECT_TRUE(options.continue_uploading_queued_stats_rpcs_after_disconnect());
  EXPECT_EQ(options.viewer_config().viewer_rpc_max_tries(), 3);
  EXPECT_EQ(options.viewer_config().viewer_rpc_timeout_per_try_millis(), 50000);
  EXPECT_EQ(options.adaptive_layering_mode(), Options::NONE);
}

TEST(VideoCallOptionsWire, GoldenBytes) {
  Options options;
  options.set_allow_h264(true);                             // 7
  options.set_knocking_timeout_seconds(45);                 // 118
  options.mutable_viewer_config()->set_enable_viewer_mode(true);  // 206 {5}
  const std::string expected = "3801" "b0072d" "f20c022801";
  EXPECT_EQ(Hex(options.SerializeAsString()), expected);
  Options back;
  ASSERT_TRUE(back.ParseFromString(Unhex(expected)));
  EXPECT_TRUE(back.viewer_config().enable_viewer_mode());
  EXPECT_EQ(back.viewer_config().viewer_rpc_max_tries(), 3);
}

TEST(VideoCallOptionsWire, UnnamedLayeringModesAreKept) {
  Options options;
  ASSERT_TRUE(options.ParseFromString(Unhex("e8 03 03")));  // 61: 3
  EXPECT_EQ(options.adaptive_layering_mode(), 3);
  EXPECT_EQ(Hex(options.SerializeAsString()), "e80303");
}

TEST(DirectConnections, AbsentConfigMeansNoneAndDefaultSwitches) {
  Options options;
  EXPECT_FALSE(DirectConnectionsEnabled(options));
  const P2PConfig& switches = DirectConnectionSwitches(options);
  EXPECT_TRUE(switches.accept_conference_invitations());
  EXPECT_FALSE(switches.allow_with_cloud_denoiser());
  EXPECT_FALSE(switches.send_conference_invitations());
  EXPECT_FALSE(switches.force_active_dtls_role());
}

TEST(DirectConnections, EmptyConfigIsPresentOnTheWire) {
  Options options;
  options.mutable_p2p_config();
  EXPECT_EQ(Hex(options.SerializeAsString()), "b20d00");  // field 214, length 0
  Options back;
  ASSERT_TRUE(back.ParseFromString(Unhex("b20d00")));
  EXPECT_TRUE(DirectConnectionsEnabled(back));
  EXPECT_EQ(P2PConfig().SerializeAsString(), "");
}

TEST(DirectConnections, AcceptOffIsTwoBytes) {
  P2PConfig config;
  config.set_accept_conference_invitations(false);
  EXPECT_EQ(Hex(config.SerializeAsString()), "1000");
  P2PConfig back;
  ASSERT_TRUE(back.ParseFromString(Unhex("1000")));
  EXPECT_TRUE(back.has_accept_conference_invitations());
  EXPECT_EQ(CheckInvitation(back, Invitation()), InvitationVerdict::kDeclineAcceptDisabled);
}

TEST(DirectConnections, InvitationNeedsOneSideThatSends) {
  struct Case {
    bool accept;
    bool localSends;
    bool remoteSends;
    InvitationVerdict expected;
  };
  const Case cases[] = {
      {true, false, false, InvitationVerdict::kDeclineNeitherSideSends},
      {true, false, true, InvitationVerdict::kMayAccept},
      {true, true, false, InvitationVerdict::kMayAccept},
      {false, true, true, InvitationVerdict::kDeclineAcceptDisabled},
  };
  for (const Case& c : cases) {
    P2PConfig config;
    config.set_accept_conference_invitations(c.accept);
    config.set_send_conference_invitations(c.localSends);
    Invitation invitation;
    invitation.set_send_conference_invitations(c.remoteSends);
    EXPECT_EQ(CheckInvitation(config, invitation), c.expected);
  }
  EXPECT_EQ(InvitationToken(0), 1);
  EXPECT_EQ(InvitationToken(98), 99);
  EXPECT_EQ(InvitationToken(99), 1);
  EXPECT_EQ(InvitationToken(0xffffffffu), static_cast<int32_t>(0xffffffffu % 99) + 1);
}

TEST(MeetingIdentifierOfOptions, LivestreamOrMeetingAndOneofKeepsTheLast) {
  const std::optional<MeetingId> live = MeetingIdFor("live-1", {"https://m/x", "", ""});
  ASSERT_TRUE(live);
  EXPECT_EQ(Hex(live->SerializeAsString()), "12066c6976652d31");
  const std::optional<MeetingId> byCode = MeetingIdFor("", {"", "abc", ""});
  ASSERT_TRUE(byCode);
  EXPECT_EQ(byCode->vosk_id().type(), zintra::rtc::meetings::v1::MEETING_CODE_OR_ALIAS);
  EXPECT_FALSE(MeetingIdFor("", {}));

  MeetingId both = *byCode;
  both.set_livestream_id("l");
  EXPECT_FALSE(both.has_vosk_id());
  EXPECT_EQ(both.id_type_case(), MeetingId::kLivestreamId);
}

TEST(VideoCallOptionsBuilder, KnockingTimeoutNeverBelowThirty) {
  const std::pair<int64_t, int32_t> cases[] = {{10, 30}, {-5, 30}, {30, 30}, {31, 31}, {int64_t{1} << 40, 30}};
  for (const auto& [flag, expected] : cases) {
    SCOPED_TRACE(flag);
    VideoCallOptionsInputs in;
    in.knockingTimeoutSeconds = flag;
    EXPECT_EQ(BuildVideoCallOptions(in).knocking_timeout_seconds(), expected);
  }
}

TEST(VideoCallOptionsBuilder, DownstreamBandwidthBounds) {
  struct Case {
    int64_t min, max, start;
    std::optional<uint32_t> expectedMin, expectedMax;
    uint32_t expectedStart;
  };
  const Case cases[] = {
      {0, 0, 0, std::nullopt, std::nullopt, 300},
      {5001, 22001, 10000, std::nullopt, std::nullopt, 300},
      {1, 1, 1, 1u, 1u, 1},
      {5000, 22000, 9999, 5000u, 22000u, 9999},
      {-1, -1, -1, std::nullopt, std::nullopt, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.min);
    VideoCallOptionsInputs in;
    in.minDownStreamBandwidthKbps = c.min;
    in.maxDownStreamBandwidthKbps = c.max;
    in.startDownStreamBandwidthKbps = c.start;
    // Keep the built options alive: the bandwidth is a part of them.
    const Options options = BuildVideoCallOptions(in);
    const auto& bw = options.down_stream_media_bandwidth();
    EXPECT_EQ(bw.has_min_down_stream_bandwidth_kbps(), c.expectedMin.has_value());
    if (c.expectedMin) {
      EXPECT_EQ(bw.min_down_stream_bandwidth_kbps(), *c.expectedMin);
    }
    EXPECT_EQ(bw.has_max_down_stream_bandwidth_kbps(), c.expectedMax.has_value());
    if (c.expectedMax) {
      EXPECT_EQ(bw.max_down_stream_bandwidth_kbps(), *c.expectedMax);
    }
    EXPECT_EQ(bw.start_down_stream_bandwidth_kbps(), c.expectedStart);
  }
}

TEST(VideoCallOptionsBuilder, RenderGainOnlyWhenItAttenuates) {
  for (double gain : {0.0, 2.5, -3.0}) {
    SCOPED_TRACE(gain);
    VideoCallOptionsInputs in;
    in.isRenderVolumeControlEnabled = true;
    in.renderVolumeControlGainDB = gain;
    const Options options = BuildVideoCallOptions(in);
    EXPECT_EQ(options.enable_render_volume_control(), gain < 0);
    EXPECT_EQ(options.has_render_volume_control_gain_db(), gain < 0);
  }
}

TEST(VideoCallOptionsBuilder, HevcOnlyWithLayerActivation) {
  VideoCallOptionsInputs in;
  in.isInjectableVideoEncodersEnabled = true;
  in.isInjectableVideoDecodersEnabled = true;
  in.isHEVCEncoderEnabled = true;
  in.isHEVCDecoderEnabled = true;
  Options pellor = BuildVideoCallOptions(in);
  EXPECT_EQ(pellor.adaptive_layering_mode(), Options::PELLOR);
  EXPECT_FALSE(pellor.send_h265x());
  EXPECT_FALSE(pellor.recv_h265x());

  in.isSinglecastViaLayerActivationWithPellorEnabled = true;
  Options activation = BuildVideoCallOptions(in);
  EXPECT_EQ(activation.adaptive_layering_mode(), Options::SINGLECAST_VIA_LAYER_ACTIVATION_WITH_PELLOR);
  EXPECT_TRUE(activation.send_h265x());
  EXPECT_TRUE(activation.recv_h265x());
  in.isInjectableVideoEncodersEnabled = false;
  EXPECT_FALSE(BuildVideoCallOptions(in).send_h265x());
}

TEST(VideoCallOptionsBuilder, LivestreamViewerAndDenoiserAndSuites) {
  VideoCallOptionsInputs in;
  in.isLivestream = true;
  in.isVoskLiveEnabled = true;
  in.userDenoiserMode = Options::AudioDenoiserSettings::ACTIVE;
  in.dtlsSrtpCryptoSuite = 1;
  Options viewer = BuildVideoCallOptions(in);
  EXPECT_EQ(viewer.virtual_video_ssrc_count(), 6);
  EXPECT_TRUE(viewer.viewer_config().enable_viewer_mode());
  EXPECT_TRUE(viewer.viewer_config().use_largeaudience_api_for_session());
  EXPECT_FALSE(viewer.optimize_video_stream_registration());
  EXPECT_EQ(viewer.audio_denoiser_settings().cloud_denoiser_mode(), Options::AudioDenoiserSettings::ACTIVE);
  EXPECT_FALSE(viewer.audio_denoiser_settings().has_mobile_denoiser_mode());
  EXPECT_FALSE(viewer.has_srtp_crypto_suite());
  EXPECT_FALSE(viewer.has_p2p_config());

  in.isVoskLiveEnabled = false;
  in.mobileDenoiserModelFilesPresent = true;
  in.mobileDenoiserModelFiles = {"/m/a.bin"};
  in.denoiserPermissionAllowsMobile = true;
  in.dtlsSrtpCryptoSuite = 3;
  Options call = BuildVideoCallOptions(in);
  EXPECT_TRUE(call.optimize_video_stream_registration());
  EXPECT_FALSE(call.has_viewer_config());
  EXPECT_EQ(call.audio_denoiser_settings().mobile_denoiser_mode(), Options::AudioDenoiserSettings::ACTIVE);
  EXPECT_EQ(call.audio_denoiser_settings().mobile_denoiser_file_paths_size(), 1);
  EXPECT_FALSE(call.audio_denoiser_settings().has_cloud_denoiser_mode());
  EXPECT_EQ(call.srtp_crypto_suite(), Options::AEAD_AES_256_GCM);
}

TEST(VideoCallOptionsBuilder, DataSaverTakesTheAccountPreference) {
  VideoCallOptionsInputs in;
  in.isDataSaverModeEnabled = true;
  in.dataSaverModeConfig.set_saver_mode_enabled(true);
  in.dataSaverModeConfig.mutable_video_send_quality_config()->set_max_width(640);
  in.accountDataSaverEnabled = false;
  const Options options = BuildVideoCallOptions(in);
  EXPECT_FALSE(options.saver_mode_config().saver_mode_enabled());
  EXPECT_EQ(options.saver_mode_config().video_send_quality_config().max_width(), 640);
  in.isDataSaverModeEnabled = false;
  EXPECT_FALSE(BuildVideoCallOptions(in).has_saver_mode_config());
}

}  // namespace
}  // namespace options
