#pragma once

// A media connection for tests that keeps every value it is given, records
// the calls it gets and answers with what the test configured, without a
// peer connection. Connect-state changes fire SignalConnectStateChanged as
// the real connection does.
// Threading: the test thread (the signalling thread of the test).

#include <api/candidate.h>

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/newapi/connection/media_connection_interface.h"

namespace stennic {

// A data channel that the test opens, feeds and closes by hand.
class FakeDataChannel : public DataChannelInterface {
 public:
  explicit FakeDataChannel(std::string label) : label_(std::move(label)) {}
  ~FakeDataChannel() override;

  bool IsOpen() const override { return open_; }
  bool Send(const rtc::CopyOnWriteBuffer& data) override;

  const std::string& label() const { return label_; }
  const std::vector<rtc::CopyOnWriteBuffer>& sent() const { return sent_; }
  void set_refuse_sends(bool refuse) { refuse_sends_ = refuse; }
  void Open();
  void Close(const webrtc::RTCError& error);
  void Receive(const rtc::CopyOnWriteBuffer& data) { SignalMessage(data); }
  // Runs when the channel is destroyed (its owner let go).
  void set_on_destroyed(std::function<void()> on_destroyed) { on_destroyed_ = std::move(on_destroyed); }

 private:
  std::string label_;
  bool open_ = false;
  bool refuse_sends_ = false;
  std::vector<rtc::CopyOnWriteBuffer> sent_;
  std::function<void()> on_destroyed_;
};

class FakeMediaConnection : public MediaConnectionInterface {
 public:
  FakeMediaConnection();
  ~FakeMediaConnection() override;

  // What the next calls answer.
  struct Answers {
    bool initialize = true;
    bool set_local_description = true;
    bool set_remote_description = true;
    bool update_remote_description = true;
    bool add_remote_candidates = true;
    bool set_audio_state = true;
    bool reinitialize_audio = true;
    bool set_ice_servers = true;
    bool renegotiate_ice_with_tls = true;
    bool reconnect_with_tls = true;
    bool use_early_tls_fallback = false;
    bool register_virtual_ssrcs = true;
    bool create_data_channels = true;
  };
  Answers& answers() { return answers_; }

  bool Initialize(const LocalVideoSources& local_video_sources) override;
  void CreateOffer() override;
  bool SetLocalDescription(std::unique_ptr<cricket::SessionDescription> description) override;
  bool SetRemoteDescription(std::unique_ptr<cricket::SessionDescription> description) override;
  bool UpdateRemoteDescription(std::unique_ptr<cricket::SessionDescription> description) override;
  bool AddRemoteCandidates(const std::vector<cricket::Candidate>& candidates) override;
  const cricket::SessionDescription* local_description() const override { return local_description_.get(); }
  const cricket::SessionDescription* remote_description() const override { return remote_description_.get(); }
  void ReleaseSessionResources() override;
  // The test's channels, once initialised and until the resources are
  // released; null without them.
  AudioChannelInterface* audio_channel() override { return initialized_ ? audio_channel_ : nullptr; }
  VideoChannelInterface* video_channel() override { return initialized_ ? video_channel_ : nullptr; }
  ConnectState connect_state() const override { return state_; }
  void SetConnectState(ConnectState state, MediaStateChangeReason reason) override;
  const std::string& signaling_connection_id() const override { return signaling_connection_id_; }
  void set_signaling_connection_id(const std::string& id) override { signaling_connection_id_ = id; }
  bool SetAudioState(int state) override;
  bool ReinitializeAudio() override;
  void OnJoinComplete() override { ++join_complete_count_; }
  void SetNetworkType(int network_type) override { network_type_ = network_type; }
  void SetIsCellular(bool cellular) override { cellular_ = cellular; }
  bool SetIceServers(webrtc::PeerConnectionInterface::IceTransportsType policy,
                     const webrtc::PeerConnectionInterface::IceServers& servers) override;
  bool RenegotiateIceWithTls() override;
  bool UseEarlyTlsFallback() override { return answers_.use_early_tls_fallback; }
  bool ReconnectWithTls(const std::vector<cricket::Candidate>& candidates) override;
  bool uses_tls() const override { return uses_tls_; }
  void RecordTlsFailure() override { ++tls_failures_recorded_; }
  bool RegisterVirtualAudioSsrcs(const std::vector<uint32_t>& ssrcs) override;
  bool RegisterVirtualVideoSsrcs(const std::vector<std::pair<uint32_t, uint32_t>>& ssrcs) override;
  bool has_virtual_audio_streams() const override { return !virtual_audio_ssrcs_.empty(); }
  bool uses_endpoint_stream_ids() const override { return uses_endpoint_stream_ids_; }
  void SetLoudestSpeakerCsrc(uint32_t csrc) override { loudest_speaker_csrc_ = csrc; }
  void SetStreamRequest(uint32_t ssrc, const streams::StreamRequest& request) override {
    stream_requests_[ssrc] = request;
  }
  void SetScreencast(bool screencast) override { screencast_ = screencast; }
  bool no_codecs_negotiated() const override { return no_codecs_negotiated_; }
  void SetMultiway(bool multiway) override { multiway_calls_.push_back(multiway); }
  void SetRemoteParticipantCount(int count) override { participant_counts_.push_back(count); }
  void EnableP2P(rtc::scoped_refptr<RemoteAudioSourceInterface> audio,
                 rtc::scoped_refptr<RemoteVideoSourceInterface> video) override;
  void DisableP2P() override { ++p2p_disables_; }
  void SetP2PInputs(const P2PInputs& inputs) override { p2p_inputs_.push_back(inputs); }
  void StartFrameEncryption() override { ++frame_encryption_starts_; }
  std::optional<uint32_t> server_side_current_speaker() const override { return server_side_current_speaker_; }
  std::optional<uint32_t> LookUpSpeakerSsrc(uint32_t speaker_ssrc) const override;
  ContributingSourcesMap GetContributingSources() const override { return contributing_sources_; }
  std::optional<int> GetPostDenoiserLevel() const override { return post_denoiser_level_; }
  // Keeps the handler until the test delivers a result or drops it.
  void GetStats(std::unique_ptr<StatsReportHandler> handler) override;
  void UpdateStatisticsAverages() override { ++statistics_average_updates_; }
  bool SetPlayoutLatency(double seconds) override;
  std::optional<double> playout_latency() const override { return playout_latency_; }
  std::unique_ptr<DataChannelInterface> CreateDataChannel(const std::string& label, int settings) override;
  std::unique_ptr<DataChannelInterface> OpenPrenegotiatedDataChannel(const std::string& label) override;
  void AddDataChannelConfig(const std::string& label, const DataChannelConfig& config) override;
  const DataChannelConfigMap& data_channel_configs() const override { return data_channel_configs_; }
  void AddAdditionalDataChannel(const std::string& label) override { additional_data_channels_.push_back(label); }
  const std::vector<std::string>& additional_data_channels() const override { return additional_data_channels_; }
  std::vector<std::string> TakeAdditionalDataChannels() override;
  void SetAdditionalDataChannels(std::vector<std::string> labels) override;

  // Channels (owned by the test) that Initialize brings up.
  void set_channels(AudioChannelInterface* audio, VideoChannelInterface* video) {
    audio_channel_ = audio;
    video_channel_ = video;
  }
  void set_no_codecs_negotiated(bool none) { no_codecs_negotiated_ = none; }
  void set_contributing_sources(ContributingSourcesMap sources) { contributing_sources_ = std::move(sources); }
  void set_post_denoiser_level(std::optional<int> level) { post_denoiser_level_ = level; }
  void set_server_side_current_speaker(std::optional<uint32_t> ssrc) { server_side_current_speaker_ = ssrc; }
  // Contributing SSRC -> the received audio stream that carried it last.
  void set_speaker_ssrc(uint32_t speaker_ssrc, uint32_t stream_ssrc) { speaker_ssrcs_[speaker_ssrc] = stream_ssrc; }
  // Whether SetPlayoutLatency applies (the real one refuses without a peer
  // connection or with passive listeners off).
  void set_accept_playout_latency(bool accept) { accept_playout_latency_ = accept; }
  // Calls the oldest pending statistics handler with |result|; false when
  // none waits.
  bool DeliverStats(const StatsResult& result);
  // Drops the pending handlers uncalled, as a released connection does.
  void DropPendingStats() { pending_stats_.clear(); }
  size_t pending_stats_requests() const { return pending_stats_.size(); }
  int stats_requests() const { return stats_requests_; }
  // As a viewer connection on virtual video streams.
  void set_uses_endpoint_stream_ids(bool uses) { uses_endpoint_stream_ids_ = uses; }

  // Fires SignalLocalDescriptionCreated with |description| (made by the test).
  void DeliverLocalDescription(const cricket::SessionDescription& description);

  // What the connection saw.
  bool initialized() const { return initialized_; }
  const LocalVideoSources& local_video_sources() const { return local_video_sources_; }
  int offers_created() const { return offers_created_; }
  int release_count() const { return release_count_; }
  int audio_state() const { return audio_state_; }
  int set_audio_state_count() const { return set_audio_state_count_; }
  int reinitialize_audio_count() const { return reinitialize_audio_count_; }
  int join_complete_count() const { return join_complete_count_; }
  int network_type() const { return network_type_; }
  bool cellular() const { return cellular_; }
  const std::vector<uint32_t>& virtual_audio_ssrcs() const { return virtual_audio_ssrcs_; }
  const std::vector<std::pair<uint32_t, uint32_t>>& virtual_video_ssrcs() const { return virtual_video_ssrcs_; }
  std::optional<uint32_t> loudest_speaker_csrc() const { return loudest_speaker_csrc_; }
  const std::map<uint32_t, streams::StreamRequest>& stream_requests() const { return stream_requests_; }
  std::optional<bool> screencast() const { return screencast_; }
  const webrtc::PeerConnectionInterface::IceServers& ice_servers() const { return ice_servers_; }
  int tls_renegotiations() const { return tls_renegotiations_; }
  // Candidate counts of the TLS reconnects, in order.
  const std::vector<size_t>& tls_reconnects() const { return tls_reconnects_; }
  // How many ICE servers were set when the last TLS reconnect came.
  size_t ice_servers_at_tls_reconnect() const { return ice_servers_at_tls_reconnect_; }
  int tls_failures_recorded() const { return tls_failures_recorded_; }
  // As if an earlier renegotiation had moved the connection to TLS.
  void set_uses_tls(bool uses_tls) { uses_tls_ = uses_tls; }
  size_t remote_candidate_count() const { return remote_candidate_count_; }
  // The candidate lists of the AddRemoteCandidates calls, in order.
  const std::vector<std::vector<cricket::Candidate>>& remote_candidate_calls() const { return remote_candidate_calls_; }
  // (state, reason) in order.
  const std::vector<std::pair<ConnectState, MediaStateChangeReason>>& state_changes() const { return state_changes_; }
  // Channels handed out and still alive, by label.
  FakeDataChannel* data_channel(const std::string& label) const;
  // Labels in the order they were asked for, alive or not.
  const std::vector<std::string>& requested_data_channels() const { return requested_data_channels_; }
  const std::vector<bool>& multiway_calls() const { return multiway_calls_; }
  const std::vector<int>& participant_counts() const { return participant_counts_; }
  // (audio source, video source) of the EnableP2P calls, in order.
  const std::vector<std::pair<rtc::scoped_refptr<RemoteAudioSourceInterface>,
                              rtc::scoped_refptr<RemoteVideoSourceInterface>>>&
  p2p_enables() const {
    return p2p_enables_;
  }
  int p2p_disables() const { return p2p_disables_; }
  const std::vector<P2PInputs>& p2p_inputs() const { return p2p_inputs_; }
  int frame_encryption_starts() const { return frame_encryption_starts_; }
  int statistics_average_updates() const { return statistics_average_updates_; }
  // Every latency asked for, applied or not.
  const std::vector<double>& playout_latency_calls() const { return playout_latency_calls_; }
  // Runs in the destructor, so tests can see when the owner let go.
  void set_on_destroyed(std::function<void()> on_destroyed) { on_destroyed_ = std::move(on_destroyed); }

 private:
  std::unique_ptr<DataChannelInterface> MakeChannel(const std::string& label);

  Answers answers_;
  ConnectState state_ = ConnectState::kNotStarted;
  std::vector<std::pair<ConnectState, MediaStateChangeReason>> state_changes_;
  std::string signaling_connection_id_;
  bool initialized_ = false;
  LocalVideoSources local_video_sources_;
  int offers_created_ = 0;
  std::unique_ptr<cricket::SessionDescription> local_description_;
  std::unique_ptr<cricket::SessionDescription> remote_description_;
  size_t remote_candidate_count_ = 0;
  std::vector<std::vector<cricket::Candidate>> remote_candidate_calls_;
  AudioChannelInterface* audio_channel_ = nullptr;
  VideoChannelInterface* video_channel_ = nullptr;
  bool uses_endpoint_stream_ids_ = false;
  int release_count_ = 0;
  int audio_state_ = 0;
  int set_audio_state_count_ = 0;
  int reinitialize_audio_count_ = 0;
  int join_complete_count_ = 0;
  int network_type_ = 0;
  bool cellular_ = false;
  webrtc::PeerConnectionInterface::IceServers ice_servers_;
  int tls_renegotiations_ = 0;
  std::vector<size_t> tls_reconnects_;
  size_t ice_servers_at_tls_reconnect_ = 0;
  int tls_failures_recorded_ = 0;
  bool uses_tls_ = false;
  std::vector<uint32_t> virtual_audio_ssrcs_;
  std::vector<std::pair<uint32_t, uint32_t>> virtual_video_ssrcs_;
  std::optional<uint32_t> loudest_speaker_csrc_;
  std::map<uint32_t, streams::StreamRequest> stream_requests_;
  std::optional<bool> screencast_;
  DataChannelConfigMap data_channel_configs_;
  std::vector<std::string> additional_data_channels_;
  std::vector<std::string> requested_data_channels_;
  std::map<std::string, FakeDataChannel*> live_channels_;
  bool no_codecs_negotiated_ = false;
  ContributingSourcesMap contributing_sources_;
  std::optional<int> post_denoiser_level_;
  std::vector<bool> multiway_calls_;
  std::vector<int> participant_counts_;
  std::vector<std::pair<rtc::scoped_refptr<RemoteAudioSourceInterface>, rtc::scoped_refptr<RemoteVideoSourceInterface>>>
      p2p_enables_;
  int p2p_disables_ = 0;
  std::vector<P2PInputs> p2p_inputs_;
  int frame_encryption_starts_ = 0;
  std::optional<uint32_t> server_side_current_speaker_;
  std::map<uint32_t, uint32_t> speaker_ssrcs_;
  std::vector<std::unique_ptr<StatsReportHandler>> pending_stats_;
  int stats_requests_ = 0;
  int statistics_average_updates_ = 0;
  bool accept_playout_latency_ = true;
  std::optional<double> playout_latency_;
  std::vector<double> playout_latency_calls_;
  std::shared_ptr<bool> alive_;
  std::function<void()> on_destroyed_;
};

}  // namespace stennic
