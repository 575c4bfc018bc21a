#pragma once

// The media connection on a WebRTC peer connection: it always offers, edits
// every description (description_edits), re-applies the server's
// description as a remote offer answered by a copy of its own local
// description, opens the data channels (the server's configuration for the
// labels it configured, in-band for any other), supervises ICE (restart,
// TLS fallback with its record across calls) and reports ICE events.
// Threading: signalling thread only (the thread current at construction);
// timers go to the current task queue, guarded by a safety flag.
// Ownership: owns the peer connection, its observer and the channels made
// by the channel factory; borrows options, store, analytics and factory.
// Errors: refusals are logged and returned as false or null; a server
// description WebRTC cannot take fails its application.

#include <api/peer_connection_interface.h>
#include <api/scoped_refptr.h>
#include <api/task_queue/pending_task_safety_flag.h>
#include <api/task_queue/task_queue_base.h>
#include <rtc_base/third_party/sigslot/sigslot.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/description_edits/description_edits.h"
#include "communication/stennic/mediaconnection/audio_statistics.h"
#include "communication/stennic/mediaconnection/p2p_controller.h"
#include "communication/stennic/newapi/connection/media_connection_interface.h"
#include "communication/stennic/newapi/session_helpers/thread_checker.h"
#include "communication/stennic/peerconnection/peerconnection_stats.h"
#include "communication/stennic/peerconnection_channels/channel_seams.h"

namespace cricket {
class CandidatePairChangeEvent;
class PortAllocator;
}  // namespace cricket

namespace stennic {

class AnalyticsLogger;
class AudioProcessorLevelMonitor;
class KeyValueStoreInterface;
class MediaConnectionObserver;
class PeerConnectionWrapper;

// Makes the audio and video channels of a connection (a seam for tests; the
// connection's own are the peer-connection channels).
class MediaConnectionChannelFactory {
 public:
  virtual ~MediaConnectionChannelFactory() = default;
  virtual std::unique_ptr<AudioChannelInterface> CreateAudioChannel(PeerConnectionChannelOwner* owner,
                                                                     webrtc::PeerConnectionInterface* pc) = 0;
  virtual std::unique_ptr<VideoChannelInterface> CreateVideoChannel(PeerConnectionChannelOwner* owner,
                                                                     webrtc::PeerConnectionInterface* pc,
                                                                     ReceiverTrackEvents* receiver_events,
                                                                     const LocalVideoSources& sources) = 0;
};

// Where the event-log file named |file_name| goes: |cache_dir|/|file_name|,
// or empty when the name is not a bare file name or there is no directory.
std::optional<std::string> EventLogPath(const std::string& cache_dir, const std::string& file_name);

class MediaConnection : public MediaConnectionInterface,
                        public PeerConnectionChannelOwner,
                        public sigslot::has_slots<> {
 public:
  using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

  // Event codes reported through the analytics logger with the session id.
  static constexpr int kEventIceRestarted = 5440;
  static constexpr int kEventCandidatePairChanged = 7732;
  static constexpr int kEventNoH265x = 8518;
  // Persisted keys.
  static constexpr char kTlsFallbackUsedKey[] = "tls_fallback_used";
  static constexpr char kLastUsedNetworkTypeKey[] = "last_used_network_type";

  struct Dependencies {
    rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory;
    // Moved into the peer connection; null: the factory's default.
    std::unique_ptr<cricket::PortAllocator> port_allocator;
    webrtc::PeerConnectionInterface::IceServers ice_servers;
    KeyValueStoreInterface* store = nullptr;        // may be null
    AnalyticsLogger* analytics = nullptr;           // may be null
    // Null: the peer-connection audio and video channels.
    MediaConnectionChannelFactory* channel_factory = nullptr;
    // The app's cache directory; the event log may only go there.
    std::string cache_dir;
    // Where the connectivity timers run; null: the task queue current at
    // construction.
    webrtc::TaskQueueBase* timer_queue = nullptr;
    // Makes the direct-call controller; null: one that only keeps its
    // signalling channel.
    P2PControllerFactory* p2p_factory = nullptr;
  };

  MediaConnection(const VideoCallOptions& options, Dependencies dependencies);
  ~MediaConnection() override;

  MediaConnection(const MediaConnection&) = delete;
  MediaConnection& operator=(const MediaConnection&) = delete;

  // MediaConnectionInterface
  bool Initialize(const LocalVideoSources& local_video_sources) override;
  void CreateOffer() override;
  bool SetLocalDescription(std::unique_ptr<cricket::SessionDescription> description) override;
  bool SetRemoteDescription(std::unique_ptr<cricket::SessionDescription> description) override;
  bool UpdateRemoteDescription(std::unique_ptr<cricket::SessionDescription> description) override;
  bool AddRemoteCandidates(const std::vector<cricket::Candidate>& candidates) override;
  const cricket::SessionDescription* local_description() const override;
  const cricket::SessionDescription* remote_description() const override;
  void ReleaseSessionResources() override;
  AudioChannelInterface* audio_channel() override { return audio_channel_.get(); }
  VideoChannelInterface* video_channel() override { return video_channel_.get(); }
  ConnectState connect_state() const override { return connect_state_; }
  void SetConnectState(ConnectState state, MediaStateChangeReason reason) override;
  const std::string& signaling_connection_id() const override { return signaling_connection_id_; }
  void set_signaling_connection_id(const std::string& id) override { signaling_connection_id_ = id; }
  bool SetAudioState(int state) override;
  bool ReinitializeAudio() override;
  void OnJoinComplete() override;
  void SetNetworkType(int network_type) override { network_type_ = network_type; }
  void SetIsCellular(bool cellular) override { saver_mode_by_system_ = cellular; }
  // Keeps the servers (and policy) that a TLS renegotiation or reconnection
  // adds to the peer connection.
  bool SetIceServers(webrtc::PeerConnectionInterface::IceTransportsType policy,
                     const webrtc::PeerConnectionInterface::IceServers& servers) override;
  bool RenegotiateIceWithTls() override;
  bool UseEarlyTlsFallback() override;
  bool ReconnectWithTls(const std::vector<cricket::Candidate>& candidates) override;
  bool uses_tls() const override { return tls_fallback_in_use_; }
  // TLS did not help: the next call does not start with it.
  void RecordTlsFailure() override { ClearTlsFallbackUsed(); }
  bool RegisterVirtualAudioSsrcs(const std::vector<uint32_t>& ssrcs) override;
  bool RegisterVirtualVideoSsrcs(const std::vector<std::pair<uint32_t, uint32_t>>& ssrcs) override;
  bool has_virtual_audio_streams() const override { return virtual_audio_streams_set_; }
  bool uses_endpoint_stream_ids() const override;
  void SetLoudestSpeakerCsrc(uint32_t csrc) override { loudest_speaker_csrc_ = csrc; }
  void SetStreamRequest(uint32_t ssrc, const streams::StreamRequest& request) override;
  void SetScreencast(bool screencast) override;
  std::unique_ptr<DataChannelInterface> CreateDataChannel(const std::string& label, int settings) override;
  std::unique_ptr<DataChannelInterface> OpenPrenegotiatedDataChannel(const std::string& label) override;
  void AddDataChannelConfig(const std::string& label, const DataChannelConfig& config) override;
  const DataChannelConfigMap& data_channel_configs() const override { return data_channel_configs_; }
  void AddAdditionalDataChannel(const std::string& label) override { additional_data_channels_.push_back(label); }
  const std::vector<std::string>& additional_data_channels() const override { return additional_data_channels_; }
  std::vector<std::string> TakeAdditionalDataChannels() override { return std::exchange(additional_data_channels_, {}); }
  void SetAdditionalDataChannels(std::vector<std::string> labels) override {
    additional_data_channels_ = std::move(labels);
  }

  void SetMultiway(bool multiway) override;
  bool multiway() const { return multiway_; }
  // More than one remote participant makes the call multiway; a negative
  // count is logged and ignored.
  void SetRemoteParticipantCount(int count) override;
  // No key manager offers frame encryptors yet: logged, media stays clear.
  void StartFrameEncryption() override;
  // The last server description offered no video codec this side takes; it
  // was not applied.
  bool no_codecs_negotiated() const override { return pending_video_codecs_; }
  std::optional<uint32_t> server_side_current_speaker() const override { return loudest_speaker_csrc_; }
  // Legacy reports, with the standard report too under enable_new_getstats.
  void GetStats(std::unique_ptr<StatsReportHandler> handler) override;
  // Only with passive_listeners: applied to every current and later receiver.
  bool SetPlayoutLatency(double seconds) override;
  std::optional<double> playout_latency() const override { return playout_latency_; }
  // From the "audioprocessor" channel under use_post_denoiser_audio_levels.
  std::optional<int> GetPostDenoiserLevel() const override;
  // Called by the statistics manager once a second.
  void UpdateStatisticsAverages() override;
  // Running totals (only with average_stateful_neteq_stats) and per-second
  // averages of the received audio streams' statistics.
  AudioStatisticsTable audio_statistics_samples() const { return audio_statistics_.totals(); }
  AudioStatisticsTable audio_statistics_averages() const { return audio_statistics_.averages(); }

  // Peer-to-peer upgrade: the inputs create the controller (with the
  // options' peer-to-peer configuration only), EnableP2P asks it to connect
  // to the one remote participant, DisableP2P disconnects it.
  void SetP2PInputs(const P2PInputs& inputs) override { CreateP2PHandler(inputs); }
  void EnableP2P(rtc::scoped_refptr<RemoteAudioSourceInterface> audio,
                 rtc::scoped_refptr<RemoteVideoSourceInterface> video) override;
  void DisableP2P() override;
  bool CreateP2PHandler(const P2PInputs& inputs);
  bool has_p2p_handler() const { return p2p_handler_ != nullptr; }

  // PeerConnectionChannelOwner
  bool ApplySessionDescription(bool remote, std::unique_ptr<cricket::SessionDescription> description) override;
  void ApplyKeyToSender(webrtc::RtpSenderInterface* sender) override {}
  bool IsRtxLastVideoCodec() const override;
  void GetLegacyStats(std::function<void(const webrtc::StatsReports&)> done) override;

  // ICE ufrag of the last offer; empty until then and after release.
  const std::string& session_id() const { return ice_ufrag_; }
  bool HasSessionId() const { return !ice_ufrag_.empty(); }
  bool ShouldUseEarlyTlsFallback() { return UseEarlyTlsFallback(); }
  void ClearTlsFallbackUsed();
  void OnSelectedCandidatePairChanged(const cricket::CandidatePairChangeEvent& event);
  bool AddIceServers(const webrtc::PeerConnectionInterface::IceServers& servers,
                     webrtc::PeerConnectionInterface::IceTransportsType type);
  std::optional<uint32_t> loudest_speaker_csrc() const { return loudest_speaker_csrc_; }
  bool ice_connected() const { return ice_connected_; }
  webrtc::PeerConnectionInterface* peer_connection() const { return peer_connection_.get(); }

  // Handlers of the peer connection's events (its observer calls them).
  void OnIceConnectionChange(webrtc::PeerConnectionInterface::IceConnectionState state);

 protected:
  // The peer connection's configuration; Plan B, bundled, RTCP muxed.
  virtual webrtc::PeerConnectionInterface::RTCConfiguration BuildConfiguration() const;

 private:
  friend class MediaConnectionObserver;

  bool RunRemoteReapplication();
  bool SetLocalAudioDirection(webrtc::RtpTransceiverDirection direction);
  webrtc::RtpTransceiverDirection DerivedAudioDirection() const;
  description_edits::CodecState codec_state() const;
  void OnPreferredSendCodecInputChanged();
  void OnOfferCreated(std::unique_ptr<cricket::SessionDescription> offer);
  void OnOfferFailed(const std::string& error);
  void OnSelectedPairEvent(const cricket::CandidatePairChangeEvent& event);
  void OnTrackAdded(rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver);
  void OnTrackRemoved(rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver);
  void OnSessionError();
  // Statistics feed the preferred send codecs; a change re-applies the
  // server's description.
  void OnStatsReport(const webrtc::StatsReports& reports);
  bool UpdatePreferredSendCodecs();
  void OnChannelFirstPacket(ChannelInterface* channel) { SignalFirstPacketReceived(channel); }
  void StartConnectivityTimer(webrtc::TimeDelta duration);
  void RestartIceOnConnectivityLoss();
  bool RestartIceWithNewCredentials();
  void StartEventLog();
  void ReportEvent(int code);
  static void StampIceCredentials(cricket::SessionDescription* desc, const std::string& ufrag,
                                  const std::string& pwd);
  std::unique_ptr<DataChannelInterface> CreateInBandDataChannel(const std::string& label, bool ordered);

  const ThreadChecker thread_checker_;
  const VideoCallOptions& options_;
  rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory_;
  std::unique_ptr<cricket::PortAllocator> port_allocator_;
  webrtc::PeerConnectionInterface::IceServers ice_servers_;
  KeyValueStoreInterface* const store_;
  AnalyticsLogger* const analytics_;
  MediaConnectionChannelFactory* const channel_factory_;
  const std::string cache_dir_;
  webrtc::TaskQueueBase* const timer_queue_;

  std::unique_ptr<MediaConnectionObserver> observer_;
  rtc::scoped_refptr<webrtc::PeerConnectionInterface> peer_connection_;
  std::unique_ptr<PeerConnectionWrapper> wrapper_;
  rtc::scoped_refptr<webrtc::DataChannelInterface> placeholder_channel_;
  std::unique_ptr<AudioChannelInterface> audio_channel_;
  std::unique_ptr<VideoChannelInterface> video_channel_;
  std::unique_ptr<AudioProcessorLevelMonitor> audio_level_monitor_;
  std::shared_ptr<int> alive_token_;

  std::string ice_ufrag_;
  std::string ice_pwd_;
  std::string signaling_connection_id_;
  ConnectState connect_state_ = ConnectState::kNotStarted;
  int audio_state_ = 0;
  int network_type_ = 0;
  bool saver_mode_by_system_ = false;
  bool local_description_created_ = false;
  std::unique_ptr<cricket::SessionDescription> stored_remote_description_;
  absl::flat_hash_map<uint32_t, streams::StreamRequest> stream_requests_;
  std::vector<std::string> preferred_send_codecs_;
  std::optional<VideoSenderStats> latest_sender_stats_;
  bool virtual_audio_streams_set_ = false;
  bool virtual_video_streams_set_ = false;
  bool multiway_ = true;
  bool screencasting_ = false;
  DataChannelConfigMap data_channel_configs_;
  std::vector<std::string> additional_data_channels_;
  std::optional<uint32_t> loudest_speaker_csrc_;
  bool tls_fallback_in_use_ = false;
  bool ice_connected_ = false;
  bool joined_ = false;
  bool pending_video_codecs_ = false;
  std::optional<double> playout_latency_;
  AudioStatistics audio_statistics_;
  webrtc::PeerConnectionInterface::IceTransportsType tls_ice_transport_type_ =
      webrtc::PeerConnectionInterface::kAll;
  webrtc::PeerConnectionInterface::IceServers tls_ice_servers_;
  rtc::scoped_refptr<webrtc::PendingTaskSafetyFlag> task_safety_;
  P2PControllerFactory* const p2p_factory_;
  std::unique_ptr<P2PController> p2p_handler_;
  std::string local_participant_id_;
  bool cloud_send_active_ = true;
};

}  // namespace stennic
