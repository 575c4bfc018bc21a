#pragma once

// The direct peer-to-peer call beside the cloud connection, as the media
// connection hosts it: it opens the "vosk-p2p-signaling" channel through the
// cloud connection and hands it, with what the direct call needs from the
// cloud side, to a controller. The real controller and its data-channel
// signalling belong to the direct-call library; until it is joined in, the
// default controller keeps the channel and declines to connect.
// Threading: signalling thread only; callbacks run there.

#include <api/media_stream_interface.h>
#include <api/peer_connection_interface.h>
#include <api/rtc_error.h>
#include <api/scoped_refptr.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "communication/stennic/api/media_sources.h"
#include "communication/stennic/dcrpc/data_channel_interface.h"
#include "communication/stennic/newapi/connection/media_connection_interface.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {

constexpr char kP2PSignalingLabel[] = "vosk-p2p-signaling";

struct P2PControllerConfig {
  P2PInputs inputs;
  const com::zintra::wolk::mediaengines::sdk::VideoCallOptions* options = nullptr;
  // The opened signalling channel; the controller owns it from now on.
  std::unique_ptr<DataChannelInterface> signaling_channel;
  rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory;
  // Sources of the cloud connection's senders; null without such a sender.
  rtc::scoped_refptr<webrtc::AudioSourceInterface> local_audio_source;
  rtc::scoped_refptr<webrtc::VideoTrackSourceInterface> local_video_source;
  // (override, SSRC, track): the direct track stands in for the cloud
  // stream with that SSRC, or stops doing so.
  std::function<void(bool, uint32_t, rtc::scoped_refptr<webrtc::MediaStreamTrackInterface>)> on_remote_track;
  // Stops (false) and resumes (true) sending on the cloud connection.
  std::function<void(bool)> on_send_switch;
  // (code, value) reported with the cloud connection's session id.
  std::function<void(int, std::optional<int>)> on_event;
  webrtc::PeerConnectionInterface::IceTransportsType tls_ice_transport_type = webrtc::PeerConnectionInterface::kAll;
  webrtc::PeerConnectionInterface::IceServers tls_ice_servers;
  bool audio_muted = false;
};

struct P2PConnectParams {
  std::string local_participant_id;
  // "<local>/<remote>" participant ids.
  std::string call_id;
  rtc::scoped_refptr<RemoteAudioSourceInterface> remote_audio;
  rtc::scoped_refptr<RemoteVideoSourceInterface> remote_video;
  uint32_t local_audio_ssrc = 0;
  uint32_t local_video_ssrc = 0;
};

class P2PController {
 public:
  virtual ~P2PController() = default;
  virtual void Start() = 0;
  virtual webrtc::RTCError Connect(const P2PConnectParams& params) = 0;
  virtual webrtc::RTCError Disconnect() = 0;
};

class P2PControllerFactory {
 public:
  virtual ~P2PControllerFactory() = default;
  virtual std::unique_ptr<P2PController> Create(P2PControllerConfig config) = 0;
};

// Keeps the signalling channel open and declines every connect (logged).
std::unique_ptr<P2PController> CreateChannelOnlyP2PController(P2PControllerConfig config);

// The first SSRC of the only send stream of |content_name|; 0 when there is
// no such content, not exactly one stream, or no SSRC.
uint32_t LocalSendSsrc(const cricket::SessionDescription* description, const std::string& content_name);

}  // namespace stennic
