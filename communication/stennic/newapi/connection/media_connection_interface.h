#pragma once

// One cloud media connection: a WebRTC peer connection with its audio, video
// and data channels, as the media library root, the media session and the
// signalling connections drive it. The root owns it (and a replacement during
// a switch); connection pairs borrow it.
// Threading: signalling thread only; every signal fires there.
// Errors: operations the peer connection can refuse return false (or null)
// and log why; the connection then stays as it was.

#include <api/peer_connection_interface.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/dcrpc/data_channel_interface.h"
#include "communication/stennic/newapi/connection/data_channel_config.h"
#include "communication/stennic/newapi/connection/local_video_source_internal.h"
#include "communication/stennic/streams/stream_request.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/media_state.pb.h"

namespace cricket {
class Candidate;
class SessionDescription;
}  // namespace cricket

namespace stennic {

class AudioChannelInterface;
class ChannelInterface;
class VideoChannelInterface;

// As reported to the media session. Values are stable: they are logged.
enum class ConnectState : int {
  kNotStarted = 0,
  kSetupRunning = 1,
  kWaiting = 2,
  kConnected = 3,
  kRemoteTerminated = 4,
  kFailed = 5,
};
const char* ConnectStateName(ConnectState state);

using MediaStateChangeReason = com::zintra::wolk::mediaengines::sdk::MediaStateChangeReason;

class MediaConnectionInterface {
 public:
  virtual ~MediaConnectionInterface() = default;

  // Creates the peer connection and its channels; false (logged) on failure.
  virtual bool Initialize(const LocalVideoSources& local_video_sources) = 0;
  // The offer arrives through SignalLocalDescriptionCreated.
  virtual void CreateOffer() = 0;
  virtual bool SetLocalDescription(std::unique_ptr<cricket::SessionDescription> description) = 0;
  virtual bool SetRemoteDescription(std::unique_ptr<cricket::SessionDescription> description) = 0;
  virtual bool UpdateRemoteDescription(std::unique_ptr<cricket::SessionDescription> description) = 0;
  // An empty list is accepted.
  virtual bool AddRemoteCandidates(const std::vector<cricket::Candidate>& candidates) = 0;
  // Null when none is set or there is no peer connection.
  virtual const cricket::SessionDescription* local_description() const = 0;
  virtual const cricket::SessionDescription* remote_description() const = 0;

  // Drops the channels, the data channels and the peer connection; the
  // object itself stays usable for its state.
  virtual void ReleaseSessionResources() = 0;

  // Null before Initialize and after ReleaseSessionResources.
  virtual AudioChannelInterface* audio_channel() = 0;
  virtual VideoChannelInterface* video_channel() = 0;

  virtual ConnectState connect_state() const = 0;
  // Every change fires SignalConnectStateChanged.
  virtual void SetConnectState(ConnectState state, MediaStateChangeReason reason) = 0;

  // The media-session id; empty until the add answer.
  virtual const std::string& signaling_connection_id() const = 0;
  virtual void set_signaling_connection_id(const std::string& id) = 0;

  virtual bool SetAudioState(int state) = 0;
  virtual bool ReinitializeAudio() = 0;
  virtual void OnJoinComplete() = 0;

  virtual void SetNetworkType(int network_type) = 0;
  virtual void SetIsCellular(bool cellular) = 0;
  virtual bool SetIceServers(webrtc::PeerConnectionInterface::IceTransportsType policy,
                             const webrtc::PeerConnectionInterface::IceServers& servers) = 0;
  virtual bool RenegotiateIceWithTls() = 0;
  // Whether the persisted record of an earlier TLS fallback on this network
  // type asks for TLS from the start.
  virtual bool UseEarlyTlsFallback() = 0;
  // Restarts ICE over TLS with the ICE servers set before and |candidates|.
  virtual bool ReconnectWithTls(const std::vector<cricket::Candidate>& candidates) = 0;
  // True once ICE was renegotiated or reconnected over TLS.
  virtual bool uses_tls() const = 0;
  // Persists that TLS failed on this network type, for UseEarlyTlsFallback.
  virtual void RecordTlsFailure() = 0;

  virtual bool RegisterVirtualAudioSsrcs(const std::vector<uint32_t>& ssrcs) = 0;
  // (primary, retransmission) pairs.
  virtual bool RegisterVirtualVideoSsrcs(const std::vector<std::pair<uint32_t, uint32_t>>& ssrcs) = 0;
  virtual bool has_virtual_audio_streams() const = 0;
  virtual bool uses_endpoint_stream_ids() const = 0;
  virtual void SetLoudestSpeakerCsrc(uint32_t csrc) = 0;
  // The back end's request for the local video sent with |ssrc|; it steers
  // the preferred send codecs.
  virtual void SetStreamRequest(uint32_t ssrc, const streams::StreamRequest& request) = 0;
  // Whether the local video is screen content.
  virtual void SetScreencast(bool screencast) = 0;

  // Null (logged "Failed to create data channel " + label) on failure.
  virtual std::unique_ptr<DataChannelInterface> CreateDataChannel(const std::string& label, int settings) = 0;
  // Opens |label| with the server's configuration of it; null without one.
  virtual std::unique_ptr<DataChannelInterface> OpenPrenegotiatedDataChannel(const std::string& label) = 0;
  // Keeps the first configuration of a label.
  virtual void AddDataChannelConfig(const std::string& label, const DataChannelConfig& config) = 0;
  virtual const DataChannelConfigMap& data_channel_configs() const = 0;

  // Labels that data-channel processors registered; prenegotiated after the
  // fixed ones. They move to a replacement connection.
  virtual void AddAdditionalDataChannel(const std::string& label) = 0;
  virtual const std::vector<std::string>& additional_data_channels() const = 0;
  virtual std::vector<std::string> TakeAdditionalDataChannels() = 0;
  virtual void SetAdditionalDataChannels(std::vector<std::string> labels) = 0;

  sigslot::signal2<MediaConnectionInterface*, const cricket::SessionDescription&> SignalLocalDescriptionCreated;
  // The channels were made or remade; local sources re-apply their state.
  sigslot::signal0<> SignalChannelsChanged;
  sigslot::signal1<ChannelInterface*> SignalFirstPacketReceived;
  sigslot::signal2<ConnectState, MediaStateChangeReason> SignalConnectStateChanged;
  sigslot::signal1<bool> SignalConnectivityChanged;
  // The connection did not come up in time.
  sigslot::signal1<MediaConnectionInterface*> SignalConnectTimeout;
};

}  // namespace stennic
