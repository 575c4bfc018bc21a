#include "communication/stennic/newapi/connection/peer_connection_configuration.h"

#include <gtest/gtest.h>

namespace stennic {
namespace {

using com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

TEST(PeerConnectionConfigurationTest, FixedSettingsAndOptions) {
  VideoCallOptions options;
  options.set_enable_qos(true);
  options.set_suspend_below_min_bitrate(true);
  PeerConnectionSetup setup = CreatePeerConnectionConfiguration(options, {}, false, nullptr);
  const auto& config = setup.configuration;
  EXPECT_EQ(config.sdp_semantics, webrtc::SdpSemantics::kPlanB_DEPRECATED);
  EXPECT_EQ(config.type, webrtc::PeerConnectionInterface::kAll);
  EXPECT_EQ(config.bundle_policy, webrtc::PeerConnectionInterface::kBundlePolicyMaxBundle);
  EXPECT_EQ(config.rtcp_mux_policy, webrtc::PeerConnectionInterface::kRtcpMuxPolicyRequire);
  EXPECT_EQ(config.continual_gathering_policy, webrtc::PeerConnectionInterface::GATHER_CONTINUALLY);
  EXPECT_EQ(config.ice_connection_receiving_timeout, 1000);
  EXPECT_EQ(config.ice_backup_candidate_pair_ping_interval, 25000);
  EXPECT_TRUE(config.media_config.enable_dscp);
  EXPECT_FALSE(config.media_config.video.enable_cpu_adaptation);
  EXPECT_TRUE(config.media_config.video.suspend_below_min_bitrate);
  EXPECT_FALSE(config.screencast_min_bitrate.has_value());

  options.set_screenshare_min_bitrate_kbps(0);
  EXPECT_EQ(CreatePeerConnectionConfiguration(options, {}, false, nullptr).configuration.screencast_min_bitrate, 0);
}

TEST(PeerConnectionConfigurationTest, IceServers) {
  const struct {
    const char* name;
    IceServerConfig ice;
    std::vector<std::string> want;
  } cases[] = {
      {"two urls", {{"stun:127.0.0.1:1", "turn:127.0.0.1:2"}, true, "stun.example"},
       {"stun:127.0.0.1:1", "turn:127.0.0.1:2"}},
      {"none, default off", {{}, false, "stun.example"}, {}},
      {"none, default on", {{}, true, "stun.example"}, {"stun:stun.example:3478"}},
      {"none, default on without a host", {{}, true, ""}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PeerConnectionSetup setup = CreatePeerConnectionConfiguration(VideoCallOptions(), c.ice, false, nullptr);
    std::vector<std::string> got;
    for (const auto& server : setup.configuration.servers) {
      ASSERT_EQ(server.urls.size(), 1u);
      EXPECT_TRUE(server.username.empty());
      EXPECT_TRUE(server.password.empty());
      got.push_back(server.urls[0]);
    }
    EXPECT_EQ(got, c.want);
  }
}

}  // namespace
}  // namespace stennic
