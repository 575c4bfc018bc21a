#include "communication/stennic/newapi/connection/peer_connection_configuration.h"

#include <rtc_base/logging.h>

namespace stennic {

PeerConnectionSetup CreatePeerConnectionConfiguration(
    const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options, const IceServerConfig& ice,
    bool saver_mode_active, webrtc::PeerConnectionObserver* observer) {
  PeerConnectionSetup setup(observer);
  auto& config = setup.configuration;
  config.sdp_semantics = webrtc::SdpSemantics::kPlanB_DEPRECATED;
  config.type = webrtc::PeerConnectionInterface::kAll;
  config.bundle_policy = webrtc::PeerConnectionInterface::kBundlePolicyMaxBundle;
  config.rtcp_mux_policy = webrtc::PeerConnectionInterface::kRtcpMuxPolicyRequire;
  config.continual_gathering_policy = webrtc::PeerConnectionInterface::GATHER_CONTINUALLY;
  config.ice_connection_receiving_timeout = 1000;
  config.ice_backup_candidate_pair_ping_interval = 25000;
  config.media_config.enable_dscp = options.enable_qos();
  config.media_config.video.enable_cpu_adaptation = options.enable_cpu_adaptation();
  config.media_config.video.suspend_below_min_bitrate = options.suspend_below_min_bitrate();
  if (options.has_screenshare_min_bitrate_kbps()) {
    config.screencast_min_bitrate = options.screenshare_min_bitrate_kbps();
  }

  for (const std::string& url : ice.urls) {
    webrtc::PeerConnectionInterface::IceServer server;
    server.urls.push_back(url);
    config.servers.push_back(std::move(server));
  }
  if (ice.urls.empty() && ice.allow_default_stun && !ice.default_stun_host.empty()) {
    webrtc::PeerConnectionInterface::IceServer server;
    server.urls.push_back("stun:" + ice.default_stun_host + ":3478");
    config.servers.push_back(std::move(server));
  }

  if (options.has_wenlo_config()) {
    const bool saver = options.saver_mode_config().has_wenlo_config() &&
                       (options.saver_mode_config().saver_mode_enabled() || saver_mode_active);
    RTC_LOG(LS_WARNING) << "The in-house ICE controller is not available (" << (saver ? "saver mode" : "default")
                        << " selection); using libwebrtc's.";
  }
  return setup;
}

}  // namespace stennic
