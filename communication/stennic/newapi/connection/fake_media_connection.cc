#include "communication/stennic/newapi/connection/fake_media_connection.h"

#include <api/candidate.h>
#include <pc/session_description.h>

namespace stennic {

FakeDataChannel::~FakeDataChannel() {
  if (on_destroyed_) on_destroyed_();
}

bool FakeDataChannel::Send(const rtc::CopyOnWriteBuffer& data) {
  if (!open_ || refuse_sends_) return false;
  sent_.push_back(data);
  return true;
}

void FakeDataChannel::Open() {
  open_ = true;
  SignalOpened();
}

void FakeDataChannel::Close(const webrtc::RTCError& error) {
  open_ = false;
  SignalClosed(error);
}

FakeMediaConnection::FakeMediaConnection() : alive_(std::make_shared<bool>(true)) {}

FakeMediaConnection::~FakeMediaConnection() {
  // Channels still held elsewhere must not reach back into this object.
  *alive_ = false;
  if (on_destroyed_) on_destroyed_();
}

bool FakeMediaConnection::Initialize(const LocalVideoSources& local_video_sources) {
  if (!answers_.initialize) return false;
  initialized_ = true;
  local_video_sources_ = local_video_sources;
  SignalChannelsChanged();
  return true;
}

void FakeMediaConnection::CreateOffer() { ++offers_created_; }

void FakeMediaConnection::EnableP2P(rtc::scoped_refptr<RemoteAudioSourceInterface> audio,
                                    rtc::scoped_refptr<RemoteVideoSourceInterface> video) {
  p2p_enables_.emplace_back(std::move(audio), std::move(video));
}

std::optional<uint32_t> FakeMediaConnection::LookUpSpeakerSsrc(uint32_t speaker_ssrc) const {
  auto it = speaker_ssrcs_.find(speaker_ssrc);
  if (it == speaker_ssrcs_.end()) return std::nullopt;
  return it->second;
}

void FakeMediaConnection::GetStats(std::unique_ptr<StatsReportHandler> handler) {
  ++stats_requests_;
  if (handler) pending_stats_.push_back(std::move(handler));
}

bool FakeMediaConnection::DeliverStats(const StatsResult& result) {
  if (pending_stats_.empty()) return false;
  std::unique_ptr<StatsReportHandler> handler = std::move(pending_stats_.front());
  pending_stats_.erase(pending_stats_.begin());
  (*handler)(this, result);
  return true;
}

bool FakeMediaConnection::SetPlayoutLatency(double seconds) {
  playout_latency_calls_.push_back(seconds);
  if (!accept_playout_latency_) return false;
  playout_latency_ = seconds;
  return true;
}

bool FakeMediaConnection::SetLocalDescription(std::unique_ptr<cricket::SessionDescription> description) {
  if (!answers_.set_local_description || !description) return false;
  local_description_ = std::move(description);
  return true;
}

bool FakeMediaConnection::SetRemoteDescription(std::unique_ptr<cricket::SessionDescription> description) {
  if (!answers_.set_remote_description || !description) return false;
  remote_description_ = std::move(description);
  return true;
}

bool FakeMediaConnection::UpdateRemoteDescription(std::unique_ptr<cricket::SessionDescription> description) {
  if (!answers_.update_remote_description || !description) return false;
  remote_description_ = std::move(description);
  return true;
}

bool FakeMediaConnection::AddRemoteCandidates(const std::vector<cricket::Candidate>& candidates) {
  if (!answers_.add_remote_candidates) return false;
  remote_candidate_count_ += candidates.size();
  remote_candidate_calls_.push_back(candidates);
  return true;
}

void FakeMediaConnection::ReleaseSessionResources() {
  ++release_count_;
  initialized_ = false;
  local_description_.reset();
  remote_description_.reset();
}

void FakeMediaConnection::SetConnectState(ConnectState state, MediaStateChangeReason reason) {
  state_changes_.emplace_back(state, reason);
  if (state == state_) return;
  state_ = state;
  SignalConnectStateChanged(state, reason);
}

bool FakeMediaConnection::SetAudioState(int state) {
  ++set_audio_state_count_;
  if (!answers_.set_audio_state) return false;
  audio_state_ = state;
  return true;
}

bool FakeMediaConnection::ReinitializeAudio() {
  ++reinitialize_audio_count_;
  return answers_.reinitialize_audio;
}

bool FakeMediaConnection::SetIceServers(webrtc::PeerConnectionInterface::IceTransportsType /*policy*/,
                                        const webrtc::PeerConnectionInterface::IceServers& servers) {
  if (!answers_.set_ice_servers) return false;
  ice_servers_ = servers;
  return true;
}

bool FakeMediaConnection::RenegotiateIceWithTls() {
  ++tls_renegotiations_;
  if (!answers_.renegotiate_ice_with_tls) return false;
  uses_tls_ = true;
  return true;
}

bool FakeMediaConnection::ReconnectWithTls(const std::vector<cricket::Candidate>& candidates) {
  tls_reconnects_.push_back(candidates.size());
  ice_servers_at_tls_reconnect_ = ice_servers_.size();
  if (!answers_.reconnect_with_tls) return false;
  uses_tls_ = true;
  return true;
}

bool FakeMediaConnection::RegisterVirtualAudioSsrcs(const std::vector<uint32_t>& ssrcs) {
  if (!answers_.register_virtual_ssrcs) return false;
  virtual_audio_ssrcs_ = ssrcs;
  return true;
}

bool FakeMediaConnection::RegisterVirtualVideoSsrcs(const std::vector<std::pair<uint32_t, uint32_t>>& ssrcs) {
  if (!answers_.register_virtual_ssrcs) return false;
  virtual_video_ssrcs_ = ssrcs;
  return true;
}

std::unique_ptr<DataChannelInterface> FakeMediaConnection::MakeChannel(const std::string& label) {
  requested_data_channels_.push_back(label);
  if (!answers_.create_data_channels) return nullptr;
  auto channel = std::make_unique<FakeDataChannel>(label);
  FakeDataChannel* raw = channel.get();
  live_channels_[label] = raw;
  std::weak_ptr<bool> alive = alive_;
  raw->set_on_destroyed([this, alive, label, raw] {
    auto still = alive.lock();
    if (!still || !*still) return;
    auto it = live_channels_.find(label);
    if (it != live_channels_.end() && it->second == raw) live_channels_.erase(it);
  });
  return channel;
}

std::unique_ptr<DataChannelInterface> FakeMediaConnection::CreateDataChannel(const std::string& label,
                                                                             int /*settings*/) {
  return MakeChannel(label);
}

std::unique_ptr<DataChannelInterface> FakeMediaConnection::OpenPrenegotiatedDataChannel(const std::string& label) {
  if (!data_channel_configs_.contains(label)) {
    requested_data_channels_.push_back(label);
    return nullptr;
  }
  return MakeChannel(label);
}

void FakeMediaConnection::AddDataChannelConfig(const std::string& label, const DataChannelConfig& config) {
  data_channel_configs_.emplace(label, config);
}

std::vector<std::string> FakeMediaConnection::TakeAdditionalDataChannels() {
  return std::exchange(additional_data_channels_, {});
}

void FakeMediaConnection::SetAdditionalDataChannels(std::vector<std::string> labels) {
  additional_data_channels_ = std::move(labels);
}

void FakeMediaConnection::DeliverLocalDescription(const cricket::SessionDescription& description) {
  SignalLocalDescriptionCreated(this, description);
}

FakeDataChannel* FakeMediaConnection::data_channel(const std::string& label) const {
  auto it = live_channels_.find(label);
  return it == live_channels_.end() ? nullptr : it->second;
}

}  // namespace stennic
