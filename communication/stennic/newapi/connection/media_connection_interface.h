#pragma once

// One cloud media connection: a WebRTC peer connection with its audio, video
// and data channels, as the media library root, the media session and the
// signalling connections drive it. The root owns it (and a replacement during
// a switch); connection pairs borrow it.
// Threading: signalling thread only; every signal fires there.
// Errors: operations the peer connection can refuse return false (or null)
// and log why; the connection then stays as it was.

#include <absl/container/flat_hash_map.h>
#include <api/peer_connection_interface.h>
#include <api/scoped_refptr.h>
#include <api/stats/rtc_stats_report.h>
#include <api/stats_types.h>
#include <rtc_base/logging.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/api/media_sources.h"
#include "communication/stennic/dcrpc/data_channel_interface.h"
#include "communication/stennic/levels/audio_info.h"
#include "communication/stennic/newapi/connection/data_channel_config.h"
#include "communication/stennic/newapi/connection/local_video_source_internal.h"
#include "communication/stennic/streams/stream_request.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/media_state.pb.h"

namespace cricket {
class Candidate;
class SessionDescription;
}  // namespace cricket

namespace webrtc {
class Clock;
}  // namespace webrtc

namespace stennic {

class AudioChannelInterface;
class MediaConnectionInterface;
class P2PStatsSinkInterface;
class PlatformHelperInterface;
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

// One statistics answer of a media connection. It lives until the handler
// returns.
struct StatsResult {
  // The legacy reports; what the audio levels and the data points read.
  webrtc::StatsReports reports;
  // The standard report, when the connection fetched one (may be null).
  rtc::scoped_refptr<const webrtc::RTCStatsReport> standard_report;
  // Received SSRC -> the SSRC the media session knows the stream by.
  absl::flat_hash_map<uint32_t, uint32_t> ssrc_map;
};

// Called at most once by the connection, which owns it from GetStats on.
class StatsReportHandler {
 public:
  virtual ~StatsReportHandler() = default;
  virtual void operator()(MediaConnectionInterface* connection, const StatsResult& result) = 0;
};

// What the connection needs for a peer-to-peer path beside the cloud one.
struct P2PInputs {
  std::string local_participant_id;
  PlatformHelperInterface* platform_helper = nullptr;
  webrtc::Clock* clock = nullptr;
  // Null without a statistics manager.
  P2PStatsSinkInterface* stats_sink = nullptr;
  rtc::scoped_refptr<LocalAudioSourceInterface> local_audio_source;
};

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

  // Asked when a connection pair is made: the remote description carried no
  // codec both sides support.
  virtual bool no_codecs_negotiated() const { return false; }
  // Multiway changes the preferred send codecs.
  virtual void SetMultiway(bool /*multiway*/) {}
  virtual void SetRemoteParticipantCount(int /*count*/) {}

  // Peer-to-peer path to one participant beside the cloud one; both do
  // nothing without a peer-to-peer handler (which the inputs configure).
  virtual void EnableP2P(rtc::scoped_refptr<RemoteAudioSourceInterface> /*audio*/,
                         rtc::scoped_refptr<RemoteVideoSourceInterface> /*video*/) {
    RTC_LOG(LS_WARNING) << "EnableP2P not supported by this media connection.";
  }
  virtual void DisableP2P() {}
  virtual void SetP2PInputs(const P2PInputs& /*inputs*/) {
    RTC_LOG(LS_WARNING) << "Peer-to-peer not supported by this media connection.";
  }

  // The session holds a frame-encryption holder: start using it.
  virtual void StartFrameEncryption() {
    RTC_LOG(LS_WARNING) << "Frame encryption not supported by this media connection.";
  }

  // The SSRC the back end names as the current speaker, if any.
  virtual std::optional<uint32_t> server_side_current_speaker() const { return std::nullopt; }
  // The received audio stream that most recently carried |speaker_ssrc| as a
  // contributing source.
  virtual std::optional<uint32_t> LookUpSpeakerSsrc(uint32_t /*speaker_ssrc*/) const { return std::nullopt; }

  // Per received audio stream SSRC, its contributing sources, oldest first.
  virtual ContributingSourcesMap GetContributingSources() const { return {}; }
  // The post-denoiser speech level (0-5); none when stale or unavailable.
  virtual std::optional<int> GetPostDenoiserLevel() const { return std::nullopt; }

  // The handler is called later on the signalling thread, or dropped unused
  // once the connection released its resources (or never fetches).
  virtual void GetStats(std::unique_ptr<StatsReportHandler> /*handler*/) {}
  // Folds the 100 ms samples into the per-second averages.
  virtual void UpdateStatisticsAverages() {}

  // Minimum playout delay of every remote receiver; false when not applied
  // (no peer connection, or passive listeners off).
  virtual bool SetPlayoutLatency(double /*seconds*/) { return false; }
  // The last latency given, if any.
  virtual std::optional<double> playout_latency() const { return std::nullopt; }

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
