#pragma once

// The peer connection's configuration and dependencies for one media
// connection, from the call options and the ICE servers the session set-up
// handed over.
// Threading: any; it keeps no state.

#include <api/peer_connection_interface.h>

#include <string>
#include <vector>

#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {

struct IceServerConfig {
  // One server per URL, without credentials.
  std::vector<std::string> urls;
  // With no URL: whether the default STUN server may be used, and its host
  // (a setting; empty means none).
  bool allow_default_stun = false;
  std::string default_stun_host;
};

struct PeerConnectionSetup {
  explicit PeerConnectionSetup(webrtc::PeerConnectionObserver* observer) : dependencies(observer) {}
  webrtc::PeerConnectionInterface::RTCConfiguration configuration;
  webrtc::PeerConnectionDependencies dependencies;
};

PeerConnectionSetup CreatePeerConnectionConfiguration(
    const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options, const IceServerConfig& ice,
    bool saver_mode_active, webrtc::PeerConnectionObserver* observer);

}  // namespace stennic
