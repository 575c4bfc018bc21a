#include "communication/stennic/mediaconnection/media_connection.h"
#include "communication/stennic/newapi/connection/peer_connection_configuration.h"

#include <absl/strings/str_cat.h>
#include <absl/strings/str_join.h>
#include <api/jsep.h>
#include <api/rtc_event_log_output_file.h>
#include <api/stats_types.h>
#include <api/task_queue/task_queue_base.h>
#include <api/transport/bitrate_settings.h>
#include <p2p/base/port_allocator.h>
#include <pc/session_description.h>
#include <rtc_base/helpers.h>
#include <rtc_base/logging.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/util/time/clock.h"
#include "communication/stennic/api/analytics_logger.h"
#include "communication/stennic/audioprocessor/audio_processor_level_monitor.h"
#include "communication/stennic/gzip_channel/gzip_compressed_data_channel.h"
#include "communication/stennic/mediaconnection/key_value_store.h"
#include "communication/stennic/newapi/connection/channel_interface.h"
#include "communication/stennic/mediaconnection/peer_connection_data_channel.h"
#include "communication/stennic/mediaconnection/preferred_send_codecs.h"
#include "communication/stennic/newapi/connection/engine_configuration_provider.h"
#include "communication/stennic/peerconnection/peer_connection_wrapper.h"
#include "communication/stennic/peerconnection_channels/peer_connection_audio_channel.h"
#include "communication/stennic/peerconnection_channels/peer_connection_video_channel.h"

namespace stennic {

namespace {

constexpr int kMediaConnDefaultEventLogBytes = 2097152;
constexpr webrtc::TimeDelta kMediaConnJoinTimeout = webrtc::TimeDelta::Seconds(30);
// Delayed tasks past ~24 days abort libwebrtc.
constexpr int64_t kMediaConnMaxTimeoutMs = int64_t{24} * 60 * 60 * 1000;

class MediaConnOfferObserver : public webrtc::CreateSessionDescriptionObserver {
 public:
  MediaConnOfferObserver(std::weak_ptr<int> alive, std::function<void(std::unique_ptr<cricket::SessionDescription>)> ok,
                         std::function<void(const std::string&)> failed)
      : alive_(std::move(alive)), ok_(std::move(ok)), failed_(std::move(failed)) {}

  void OnSuccess(webrtc::SessionDescriptionInterface* desc) override {
    std::unique_ptr<webrtc::SessionDescriptionInterface> owned(desc);
    if (alive_.expired()) return;
    RTC_CHECK(owned && owned->description()) << "A created description is never null.";
    ok_(owned->description()->Clone());
  }
  void OnFailure(webrtc::RTCError error) override {
    if (alive_.expired()) return;
    failed_(error.message());
  }

 private:
  std::weak_ptr<int> alive_;
  std::function<void(std::unique_ptr<cricket::SessionDescription>)> ok_;
  std::function<void(const std::string&)> failed_;
};

class MediaConnLegacyStatsObserver : public webrtc::StatsObserver {
 public:
  MediaConnLegacyStatsObserver(std::weak_ptr<int> alive, std::function<void(const webrtc::StatsReports&)> done)
      : alive_(std::move(alive)), done_(std::move(done)) {}
  void OnComplete(const webrtc::StatsReports& reports) override {
    if (alive_.expired()) {
      RTC_LOG(LS_WARNING) << "Ignoring stats result on invalidated wrapper.";
      return;
    }
    done_(reports);
  }

 private:
  std::weak_ptr<int> alive_;
  std::function<void(const webrtc::StatsReports&)> done_;
};

class MediaConnStandardStatsCallback : public webrtc::RTCStatsCollectorCallback {
 public:
  MediaConnStandardStatsCallback(std::weak_ptr<int> alive,
                                 std::function<void(rtc::scoped_refptr<const webrtc::RTCStatsReport>)> done)
      : alive_(std::move(alive)), done_(std::move(done)) {}
  void OnStatsDelivered(const rtc::scoped_refptr<const webrtc::RTCStatsReport>& report) override {
    if (alive_.expired()) {
      RTC_LOG(LS_WARNING) << "Ignoring new stats result on invalidated wrapper.";
      return;
    }
    done_(report);
  }

 private:
  std::weak_ptr<int> alive_;
  std::function<void(rtc::scoped_refptr<const webrtc::RTCStatsReport>)> done_;
};

}  // namespace

// Turns the peer connection's callbacks into the connection's handlers and
// the receiver events its channels listen to.
class MediaConnectionObserver : public webrtc::PeerConnectionObserver, public ReceiverTrackEvents {
 public:
  explicit MediaConnectionObserver(MediaConnection* connection) : connection_(connection) {}

  void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override {}
  void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface> channel) override {
    // Every label this side uses is opened here; the server opens none.
    RTC_LOG(LS_WARNING) << "Ignoring data channel opened by the remote side: " << channel->label();
  }
  void OnRenegotiationNeeded() override { RTC_LOG(LS_WARNING) << "Renegotiation needed."; }
  void OnIceConnectionChange(webrtc::PeerConnectionInterface::IceConnectionState state) override {
    connection_->OnIceConnectionChange(state);
  }
  void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState) override {}
  void OnIceCandidate(const webrtc::IceCandidateInterface*) override {}
  void OnIceSelectedCandidatePairChanged(const cricket::CandidatePairChangeEvent& event) override {
    connection_->OnSelectedPairEvent(event);
  }
  void OnAddTrack(rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver,
                  const std::vector<rtc::scoped_refptr<webrtc::MediaStreamInterface>>&) override {
    connection_->OnTrackAdded(receiver);
    SignalTrackAdded(receiver);
  }
  void OnRemoveTrack(rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver) override {
    connection_->OnTrackRemoved(receiver);
    SignalTrackRemoved(receiver);
  }

 private:
  MediaConnection* const connection_;
};

std::optional<std::string> EventLogPath(const std::string& cache_dir, const std::string& file_name) {
  // The name comes from the options: it may only name a file in the cache.
  const std::filesystem::path name(file_name);
  if (cache_dir.empty() || file_name.empty() || name.has_parent_path() || name.is_absolute() || file_name == "." ||
      file_name == ".." || file_name.find('/') != std::string::npos || file_name.find('\\') != std::string::npos) {
    return std::nullopt;
  }
  return (std::filesystem::path(cache_dir) / name).string();
}

MediaConnection::MediaConnection(const VideoCallOptions& options, Dependencies dependencies)
    : options_(options),
      factory_(std::move(dependencies.factory)),
      port_allocator_(std::move(dependencies.port_allocator)),
      ice_servers_(std::move(dependencies.ice_servers)),
      store_(dependencies.store),
      analytics_(dependencies.analytics),
      channel_factory_(dependencies.channel_factory),
      cache_dir_(std::move(dependencies.cache_dir)),
      timer_queue_(dependencies.timer_queue ? dependencies.timer_queue : webrtc::TaskQueueBase::Current()),
      task_safety_(webrtc::PendingTaskSafetyFlag::Create()),
      p2p_factory_(dependencies.p2p_factory) {}

MediaConnection::~MediaConnection() {
  ReleaseSessionResources();
  task_safety_->SetNotAlive();
}

webrtc::PeerConnectionInterface::RTCConfiguration MediaConnection::BuildConfiguration() const {
  // The options decide the rest; the servers are the ones the set-up handed
  // over (with their credentials), so none come from the builder.
  webrtc::PeerConnectionInterface::RTCConfiguration config =
      CreatePeerConnectionConfiguration(options_, IceServerConfig{}, /*saver_mode_active=*/false, observer_.get())
          .configuration;
  config.servers = ice_servers_;
  config.tcp_candidate_policy = webrtc::PeerConnectionInterface::kTcpCandidatePolicyDisabled;
  return config;
}

bool MediaConnection::Initialize(const LocalVideoSources& local_video_sources) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  if (!factory_) {
    RTC_LOG(LS_ERROR) << "peer_connection_factory must be non-null!";
    return false;
  }
  RTC_LOG(LS_INFO) << "Creating MediaConnection.";
  observer_ = std::make_unique<MediaConnectionObserver>(this);
  webrtc::PeerConnectionDependencies dependencies(observer_.get());
  if (port_allocator_) {
    port_allocator_->set_flags(GetPortAllocatorFlags(options_, port_allocator_->flags()));
    dependencies.allocator = std::move(port_allocator_);
  }
  auto created = factory_->CreatePeerConnectionOrError(BuildConfiguration(), std::move(dependencies));
  if (!created.ok()) {
    RTC_LOG(LS_ERROR) << "Failed to initialize peerconnection: " << webrtc::ToString(created.error().type()) << " "
                      << created.error().message();
    observer_.reset();
    return false;
  }
  peer_connection_ = created.MoveValue();
  wrapper_ = std::make_unique<PeerConnectionWrapper>(peer_connection_);
  wrapper_->SignalSessionError.connect(this, &MediaConnection::OnSessionError);
  alive_token_ = std::make_shared<int>(0);

  if (channel_factory_) {
    audio_channel_ = channel_factory_->CreateAudioChannel(this, peer_connection_.get());
    video_channel_ =
        channel_factory_->CreateVideoChannel(this, peer_connection_.get(), observer_.get(), local_video_sources);
  } else {
    auto audio = std::make_unique<PeerConnectionAudioChannel>(options_, CreateAudioOptions(options_), *factory_, this,
                                                              peer_connection_.get());
    auto video = std::make_unique<PeerConnectionVideoChannel>(options_, factory_, this, local_video_sources,
                                                              peer_connection_.get(), observer_.get(),
                                                              CompositeVideoRendererFactory());
    audio->SignalFirstPacketReceived.connect(this, &MediaConnection::OnChannelFirstPacket);
    video->SignalFirstPacketReceived.connect(this, &MediaConnection::OnChannelFirstPacket);
    audio_channel_ = std::move(audio);
    video_channel_ = std::move(video);
  }
  // Puts the SCTP section into the offer, so channels can open later
  // without a renegotiation.
  auto placeholder = peer_connection_->CreateDataChannelOrError("ignored-data-channel", nullptr);
  if (placeholder.ok()) {
    placeholder_channel_ = placeholder.MoveValue();
  } else {
    RTC_LOG(LS_ERROR) << "Failure initializing placeholder data channel: " << placeholder.error().message();
    RTC_LOG(LS_ERROR) << "Data channels could not be initialized.";
  }
  if (options_.use_post_denoiser_audio_levels()) {
    if (std::unique_ptr<DataChannelInterface> channel = CreateDataChannel("audioprocessor", /*settings=*/0)) {
      audio_level_monitor_ =
          std::make_unique<AudioProcessorLevelMonitor>(std::move(channel), util::Clock::RealClock());
    }
  }
  StartEventLog();

  webrtc::BitrateSettings bitrate;
  const auto& saver = options_.saver_mode_config();
  if (saver.saver_mode_enabled() || saver_mode_by_system_) {
    const auto& quality =
        network_type_ == 2 ? saver.video_send_quality_config() : saver.video_send_quality_config_cellular();
    if (quality.start_bandwidth_kbps() > 0) bitrate.start_bitrate_bps = quality.start_bandwidth_kbps() * 1000;
    if (quality.min_bandwidth_kbps() > 0) bitrate.min_bitrate_bps = quality.min_bandwidth_kbps() * 1000;
    if (quality.max_bandwidth_kbps() >= 1) bitrate.max_bitrate_bps = quality.max_bandwidth_kbps() * 1000;
  } else {
    if (options_.start_up_stream_bandwidth_kbps() > 0) {
      bitrate.start_bitrate_bps = options_.start_up_stream_bandwidth_kbps() * 1000;
    }
    if (options_.min_video_bitrate_bps() > 0) bitrate.min_bitrate_bps = options_.min_video_bitrate_bps();
  }
  peer_connection_->SetBitrate(bitrate);
  SignalChannelsChanged();
  return true;
}

void MediaConnection::StartEventLog() {
  const std::string& name = options_.rtc_event_log_filename();
  if (name.empty()) return;
  const std::optional<std::string> path = EventLogPath(cache_dir_, name);
  if (!path) {
    RTC_LOG(LS_ERROR) << "RTC event log file name refused (a bare name in the cache directory only): " << name;
    return;
  }
  const int64_t max_size = options_.rtc_event_log_max_size_bytes() >= 1 ? options_.rtc_event_log_max_size_bytes()
                                                                        : kMediaConnDefaultEventLogBytes;
  RTC_LOG(LS_INFO) << "Requested RTC event log at filename: " << *path << ", max size in bytes: " << max_size;
  auto output = std::make_unique<webrtc::RtcEventLogOutputFile>(*path, max_size);
  if (!output->IsActive()) {
    RTC_LOG(LS_ERROR) << "RTC event log couldn't be created.";
    RTC_LOG(LS_ERROR) << "Error (" << errno << "): " << std::strerror(errno);
    return;
  }
  if (peer_connection_->StartRtcEventLog(std::move(output), webrtc::RtcEventLog::kImmediateOutput)) {
    RTC_LOG(LS_INFO) << "Started RTC event log.";
  } else {
    RTC_LOG(LS_ERROR) << "Unable to start RTC event log.";
  }
}

void MediaConnection::CreateOffer() {
  RTC_DCHECK(thread_checker_.IsCurrent());
  if (!peer_connection_) {
    RTC_LOG(LS_ERROR) << "CreateOffer without a peer connection.";
    return;
  }
  webrtc::PeerConnectionInterface::RTCOfferAnswerOptions offer_options;
  offer_options.offer_to_receive_video = 1;
  offer_options.offer_to_receive_audio = 1;
  offer_options.voice_activity_detection = true;
  offer_options.ice_restart = false;
  offer_options.use_rtp_mux = true;
  offer_options.raw_packetization_for_video = options_.raw_packetization();
  offer_options.num_simulcast_layers = 1;
  auto observer = rtc::make_ref_counted<MediaConnOfferObserver>(
      alive_token_, [this](std::unique_ptr<cricket::SessionDescription> offer) { OnOfferCreated(std::move(offer)); },
      [this](const std::string& error) { OnOfferFailed(error); });
  peer_connection_->CreateOffer(observer.get(), offer_options);
}

void MediaConnection::OnOfferFailed(const std::string& error) {
  RTC_LOG(LS_ERROR) << "Failed to create local description: " << error;
  SetConnectState(ConnectState::kFailed, com::zintra::wolk::mediaengines::sdk::NETWORK);
}

void MediaConnection::OnOfferCreated(std::unique_ptr<cricket::SessionDescription> offer) {
  RTC_CHECK(!wrapper_ || !wrapper_->local_session_description()) << "We only generate an offer as the initial offer.";
  RTC_LOG(LS_INFO) << "Created local description.";
  description_edits::PreprocessLocalDescription(options_, codec_state(), DerivedAudioDirection(), offer.get());
  RTC_CHECK(!offer->transport_infos().empty()) << "An offer has at least one transport.";
  ice_ufrag_ = offer->transport_infos().front().description.ice_ufrag;
  ice_pwd_ = offer->transport_infos().front().description.ice_pwd;
  local_description_created_ = true;
  SignalLocalDescriptionCreated(this, *offer);
}

bool MediaConnection::SetLocalDescription(std::unique_ptr<cricket::SessionDescription> description) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  if (!local_description_created_) {
    RTC_LOG(LS_ERROR) << "Can't SetLocalDescription before a local description has been generated.";
    return false;
  }
  if (!description) return false;
  MediaConnection::StampIceCredentials(description.get(), ice_ufrag_, ice_pwd_);
  return ApplySessionDescription(false, std::move(description));
}

bool MediaConnection::SetRemoteDescription(std::unique_ptr<cricket::SessionDescription> description) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  if (!description) return false;
  stored_remote_description_ = std::move(description);
  return RunRemoteReapplication();
}

bool MediaConnection::UpdateRemoteDescription(std::unique_ptr<cricket::SessionDescription> description) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  return SetRemoteDescription(std::move(description));
}

bool MediaConnection::RunRemoteReapplication() {
  if (!stored_remote_description_ || !wrapper_) return false;
  std::unique_ptr<cricket::SessionDescription> clone = stored_remote_description_->Clone();
  if (const cricket::SessionDescription* current = wrapper_->remote_session_description()) {
    for (const cricket::ContentInfo& content : current->contents()) {
      const cricket::MediaContentDescription* from = content.media_description();
      cricket::MediaContentDescription* to = clone->GetContentDescriptionByName(content.name);
      if (!from) continue;
      if (!to) {
        RTC_LOG(LS_ERROR) << "Failed to copy streams from current remote description.";
        return false;
      }
      if (!to->streams().empty()) {
        RTC_LOG(LS_ERROR) << "Refusing to copy streams to a non-empty description of type: " << content.name;
        RTC_LOG(LS_ERROR) << "Failed to copy streams from current remote description.";
        return false;
      }
      for (const cricket::StreamParams& stream : from->streams()) to->AddStream(stream);
    }
  }
  if (!description_edits::PreprocessRemoteDescription(options_, codec_state(), joined_, clone.get())) {
    ReportEvent(kEventNoH265x);
  }
  const cricket::MediaContentDescription* video = clone->GetContentDescriptionByName("video");
  if (!video || video->has_codecs()) {
    pending_video_codecs_ = false;
    return ApplySessionDescription(true, std::move(clone));
  }
  pending_video_codecs_ = true;
  return true;
}

bool MediaConnection::ApplySessionDescription(bool remote, std::unique_ptr<cricket::SessionDescription> desc) {
  RTC_LOG(LS_INFO) << "Applying session description.";
  if (!wrapper_ || !desc) return false;
  const cricket::SessionDescription* local = wrapper_->local_session_description();
  const cricket::SessionDescription* current_remote = wrapper_->remote_session_description();
  if (remote && !current_remote) {
    if (!local) {
      RTC_LOG(LS_WARNING) << "A local description is required before applying the first remote description.";
      return false;
    }
    RTC_LOG(LS_INFO) << "Completing initial negotiation.";
    if (!description_edits::SetDtlsRole(true, false, desc.get(), local)) return false;
    if (!wrapper_->SetRemoteDescription(std::move(desc), /*is_offer=*/false)) return false;
    if (video_channel_) video_channel_->SignalRecvStreamsConfigurable(video_channel_.get());
    if (audio_channel_) audio_channel_->SignalRecvStreamsConfigurable(audio_channel_.get());
    return true;
  }
  const cricket::SessionDescription* opposite = remote ? local : current_remote;
  if (opposite) {
    if (!description_edits::SetDtlsRole(remote, /*is_offer=*/true, desc.get(), opposite)) return false;
    std::unique_ptr<cricket::SessionDescription> answer = opposite->Clone();
    if (remote && !description_edits::SetDtlsRole(false, /*is_offer=*/false, answer.get(), desc.get())) return false;
    if (remote) {
      RTC_LOG(LS_INFO) << "Applying remote offer and local answer.";
      return wrapper_->SetRemoteDescription(std::move(desc), /*is_offer=*/true) &&
             wrapper_->SetLocalDescription(std::move(answer), /*is_offer=*/false);
    }
    RTC_LOG(LS_INFO) << "Applying local offer and remote answer.";
    return wrapper_->SetLocalDescription(std::move(desc), /*is_offer=*/true) &&
           wrapper_->SetRemoteDescription(std::move(answer), /*is_offer=*/false);
  }
  RTC_CHECK(!remote) << "A remote description never comes before the local one.";
  if (!description_edits::SetDtlsRole(false, /*is_offer=*/true, desc.get(), nullptr)) return false;
  RTC_LOG(LS_INFO) << "Setting local description before remote available.";
  return wrapper_->SetLocalDescription(std::move(desc), /*is_offer=*/true);
}

bool MediaConnection::AddRemoteCandidates(const std::vector<cricket::Candidate>& candidates) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  if (!wrapper_) return false;
  if (candidates.empty()) return true;
  return wrapper_->AddRemoteCandidates(candidates);
}

const cricket::SessionDescription* MediaConnection::local_description() const {
  return wrapper_ ? wrapper_->local_session_description() : nullptr;
}

const cricket::SessionDescription* MediaConnection::remote_description() const {
  return wrapper_ ? wrapper_->remote_session_description() : nullptr;
}

void MediaConnection::ReleaseSessionResources() {
  if (wrapper_) RTC_LOG(LS_INFO) << "Releasing session resources.";
  if (p2p_handler_) {
    p2p_handler_->Disconnect();
    p2p_handler_.reset();
  }
  alive_token_.reset();
  video_channel_.reset();
  audio_channel_.reset();
  audio_level_monitor_.reset();
  wrapper_.reset();
  if (placeholder_channel_) {
    placeholder_channel_->Close();
    placeholder_channel_ = nullptr;
  }
  if (peer_connection_) {
    peer_connection_->Close();
    peer_connection_ = nullptr;
  }
  observer_.reset();
  ice_ufrag_.clear();
  port_allocator_.reset();
}

void MediaConnection::SetConnectState(ConnectState state, MediaStateChangeReason reason) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  if (state == connect_state_) return;
  connect_state_ = state;
  SignalConnectStateChanged(state, reason);
}

webrtc::RtpTransceiverDirection MediaConnection::DerivedAudioDirection() const {
  if (!options_.enable_audio() || audio_state_ == 2) return webrtc::RtpTransceiverDirection::kInactive;
  if (audio_state_ == 1) return webrtc::RtpTransceiverDirection::kSendOnly;
  if (options_.viewer_config().enable_viewer_mode()) return webrtc::RtpTransceiverDirection::kRecvOnly;
  return webrtc::RtpTransceiverDirection::kSendRecv;
}

bool MediaConnection::SetAudioState(int state) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  if (!options_.enable_audio()) {
    RTC_LOG(LS_WARNING) << "Ignoring request to change audio state; all audio is already disabled.";
    return true;
  }
  if (state == audio_state_) return true;
  audio_state_ = state;
  RTC_LOG(LS_INFO) << "Setting audio state: " << state;
  return SetLocalAudioDirection(DerivedAudioDirection());
}

bool MediaConnection::SetLocalAudioDirection(webrtc::RtpTransceiverDirection direction) {
  RTC_LOG(LS_INFO) << "Local audio direction is: " << description_edits::DirectionName(direction);
  const cricket::SessionDescription* local = local_description();
  if (!local) return direction == DerivedAudioDirection();
  std::unique_ptr<cricket::SessionDescription> clone = local->Clone();
  cricket::MediaContentDescription* audio = clone->GetContentDescriptionByName("audio");
  if (!audio) return true;
  RTC_LOG(LS_INFO) << "Updating current local description.";
  audio->set_direction(direction);
  return ApplySessionDescription(false, std::move(clone));
}

bool MediaConnection::ReinitializeAudio() {
  RTC_DCHECK(thread_checker_.IsCurrent());
  const webrtc::RtpTransceiverDirection derived = DerivedAudioDirection();
  if (derived == webrtc::RtpTransceiverDirection::kInactive) {
    RTC_LOG(LS_WARNING) << "Ignoring request to reinit audio; all audio is already disabled.";
    return true;
  }
  if (!local_description()) {
    RTC_LOG(LS_WARNING) << "Ignoring request to reinit audio; local description is not yet available.";
    return true;
  }
  const auto off = derived == webrtc::RtpTransceiverDirection::kSendOnly ? webrtc::RtpTransceiverDirection::kInactive
                                                                          : webrtc::RtpTransceiverDirection::kRecvOnly;
  if (!SetLocalAudioDirection(off)) {
    RTC_LOG(LS_ERROR) << "Failed to turn off audio send.";
    return false;
  }
  if (!SetLocalAudioDirection(derived)) {
    RTC_LOG(LS_ERROR) << "Failed to reset audio send.";
    return false;
  }
  return true;
}

void MediaConnection::OnJoinComplete() {
  RTC_DCHECK(thread_checker_.IsCurrent());
  if (!wrapper_) {
    RTC_LOG(LS_ERROR) << "Ignoring OnJoinComplete after session cleanup.";
    return;
  }
  joined_ = true;
  if (!ice_connected_) {
    const auto& connectivity = options_.connectivity_settings();
    if (options_.has_connectivity_settings() && connectivity.enable_tls_fallback()) {
      const int64_t ms = std::clamp<int64_t>(connectivity.tls_fallback_timeout_ms(), 0, kMediaConnMaxTimeoutMs);
      StartConnectivityTimer(webrtc::TimeDelta::Millis(ms));
    } else {
      StartConnectivityTimer(kMediaConnJoinTimeout);
    }
  }
  if (options_.enable_audio_nack() || options_.enable_audio_non_sender_rtt()) RunRemoteReapplication();
}

void MediaConnection::OnSessionError() {
  SetConnectState(ConnectState::kFailed, com::zintra::wolk::mediaengines::sdk::NETWORK);
}

description_edits::CodecState MediaConnection::codec_state() const {
  description_edits::CodecState state;
  state.multiway = multiway_;
  state.screencasting = screencasting_;
  state.preferred_send_codecs = preferred_send_codecs_;
  return state;
}

void MediaConnection::OnPreferredSendCodecInputChanged() {
  UpdatePreferredSendCodecs();
  // Re-applied whether or not the list changed: multiway and screen content
  // steer the codec order by themselves.
  if (remote_description()) RunRemoteReapplication();
}

void MediaConnection::OnStatsReport(const webrtc::StatsReports& reports) {
  audio_statistics_.Accumulate(reports, options_.average_stateful_neteq_stats());
  if (!options_.has_send_video_codec_preferences()) return;
  VideoStatsContainer stats;
  ConvertVideoStats(reports, stats);
  if (!stats.senders.empty() && stats.senders[0].send_frame_width > 0 && stats.senders[0].send_frame_height > 0) {
    latest_sender_stats_ = stats.senders[0];
  }
  if (UpdatePreferredSendCodecs() && remote_description()) RunRemoteReapplication();
}

bool MediaConnection::UpdatePreferredSendCodecs() {
  PreferredSendCodecInputs inputs;
  inputs.sender = latest_sender_stats_;
  inputs.stream_requests = &stream_requests_;
  inputs.multiway = multiway_;
  inputs.screencasting = screencasting_;
  std::vector<std::string> codecs = ComputePreferredSendCodecs(options_, inputs);
  if (codecs == preferred_send_codecs_) return false;
  preferred_send_codecs_ = std::move(codecs);
  RTC_LOG(LS_INFO) << "Preferred send video codecs: " << absl::StrJoin(preferred_send_codecs_, ", ");
  return true;
}

void MediaConnection::SetMultiway(bool multiway) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  if (multiway == multiway_) return;
  multiway_ = multiway;
  OnPreferredSendCodecInputChanged();
}

void MediaConnection::SetRemoteParticipantCount(int count) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  if (count < 0) {
    RTC_LOG(LS_WARNING) << "Ignoring negative remote participant count: " << count;
    return;
  }
  SetMultiway(count > 1);
}

void MediaConnection::StartFrameEncryption() {
  RTC_DCHECK(thread_checker_.IsCurrent());
  // Encryptors come from the key manager, which this client does not have
  // yet; the call goes on unencrypted rather than failing.
  RTC_LOG(LS_WARNING) << "[" << ice_ufrag_ << "] Frame encryption requested; no key manager offers frame "
                      << "encryptors, media stays unencrypted.";
}

void MediaConnection::UpdateStatisticsAverages() {
  RTC_DCHECK(thread_checker_.IsCurrent());
  audio_statistics_.UpdateAverages();
}

void MediaConnection::SetScreencast(bool screencast) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  if (screencast == screencasting_) return;
  screencasting_ = screencast;
  OnPreferredSendCodecInputChanged();
}

void MediaConnection::SetStreamRequest(uint32_t ssrc, const streams::StreamRequest& request) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  auto it = stream_requests_.find(ssrc);
  if (it != stream_requests_.end() && it->second == request) return;
  stream_requests_[ssrc] = request;
  OnPreferredSendCodecInputChanged();
}

bool MediaConnection::IsRtxLastVideoCodec() const {
  const cricket::SessionDescription* local = local_description();
  const cricket::MediaContentDescription* video = local ? local->GetContentDescriptionByName("video") : nullptr;
  if (!video || !video->as_video()) return false;
  const auto& codecs = video->as_video()->codecs();
  return codecs.size() >= 2 && codecs.back().GetCodecType() == cricket::VideoCodec::CODEC_RTX;
}

void MediaConnection::GetLegacyStats(std::function<void(const webrtc::StatsReports&)> done) {
  if (!wrapper_) return;
  auto observer = rtc::make_ref_counted<MediaConnLegacyStatsObserver>(alive_token_, std::move(done));
  wrapper_->GetStats(observer.get());
}

bool MediaConnection::RegisterVirtualAudioSsrcs(const std::vector<uint32_t>& ssrcs) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  std::vector<cricket::StreamParams> streams;
  for (uint32_t ssrc : ssrcs) {
    cricket::StreamParams stream;
    stream.add_ssrc(ssrc);
    stream.id = std::to_string(ssrc);
    stream.cname = stream.id;
    streams.push_back(stream);
  }
  virtual_audio_streams_set_ = audio_channel_ && audio_channel_->UpdateRecvStreams(streams, {});
  return virtual_audio_streams_set_;
}

bool MediaConnection::RegisterVirtualVideoSsrcs(const std::vector<std::pair<uint32_t, uint32_t>>& ssrcs) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  std::vector<cricket::StreamParams> streams;
  for (const auto& [ssrc, rtx] : ssrcs) {
    RTC_LOG(LS_INFO) << "Handling ssrc:" << ssrc << " rtx: " << rtx;
    cricket::StreamParams stream;
    stream.add_ssrc(ssrc);
    stream.AddFidSsrc(ssrc, rtx);
    stream.id = absl::StrCat("VIRTUAL/", ssrc);
    stream.cname = stream.id;
    streams.push_back(stream);
  }
  virtual_video_streams_set_ = video_channel_ && video_channel_->UpdateRecvStreams(streams, {});
  return virtual_video_streams_set_;
}

bool MediaConnection::uses_endpoint_stream_ids() const {
  const bool viewer =
      options_.viewer_config().enable_viewer_mode() || options_.viewer_config().enable_viewer_mode_bots();
  return viewer && virtual_video_streams_set_;
}

void MediaConnection::OnTrackAdded(rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver) {
  RTC_LOG(LS_INFO) << "[" << ice_ufrag_ << "] Added remote " << cricket::MediaTypeToString(receiver->media_type())
                   << " track: " << receiver->id();
  if (!options_.passive_listeners()) return;
  if (playout_latency_) {
    RTC_LOG(LS_INFO) << "Reappy latency on track add " << *playout_latency_ << " seconds.";
  } else {
    RTC_LOG(LS_INFO) << "On track add keep default latency value.";
  }
  receiver->SetJitterBufferMinimumDelay(playout_latency_ ? absl::optional<double>(*playout_latency_) : absl::nullopt);
}

std::optional<int> MediaConnection::GetPostDenoiserLevel() const {
  return audio_level_monitor_ ? audio_level_monitor_->GetLevel() : std::nullopt;
}

bool MediaConnection::SetPlayoutLatency(double seconds) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  if (!options_.passive_listeners() || !peer_connection_) return false;
  playout_latency_ = seconds;
  for (const rtc::scoped_refptr<webrtc::RtpReceiverInterface>& receiver : peer_connection_->GetReceivers()) {
    receiver->SetJitterBufferMinimumDelay(seconds);
  }
  return true;
}

void MediaConnection::GetStats(std::unique_ptr<StatsReportHandler> handler) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  if (!wrapper_ || !handler) return;
  auto shared = std::shared_ptr<StatsReportHandler>(std::move(handler));
  auto deliver = [this, shared](const webrtc::StatsReports& reports,
                                rtc::scoped_refptr<const webrtc::RTCStatsReport> standard) {
    OnStatsReport(reports);
    StatsResult result;
    result.reports = reports;
    result.standard_report = std::move(standard);
    (*shared)(this, result);
  };
  if (!options_.enable_new_getstats()) {
    GetLegacyStats([deliver](const webrtc::StatsReports& reports) { deliver(reports, nullptr); });
    return;
  }
  auto callback = rtc::make_ref_counted<MediaConnStandardStatsCallback>(
      std::weak_ptr<int>(alive_token_), [this, deliver](rtc::scoped_refptr<const webrtc::RTCStatsReport> standard) {
        GetLegacyStats([deliver, standard](const webrtc::StatsReports& reports) { deliver(reports, standard); });
      });
  wrapper_->GetStats(callback.get());
}

void MediaConnection::OnTrackRemoved(rtc::scoped_refptr<webrtc::RtpReceiverInterface> receiver) {
  RTC_LOG(LS_INFO) << "[" << ice_ufrag_ << "] Removed remote " << cricket::MediaTypeToString(receiver->media_type())
                   << " track: " << receiver->id();
}

// Data channels: one mechanism per label. A label the server configured
// opens with its configuration (both ends then agree on the id); any other
// opens in-band.
std::unique_ptr<DataChannelInterface> MediaConnection::CreateDataChannel(const std::string& label, int settings) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  if (data_channel_configs_.contains(label)) return OpenPrenegotiatedDataChannel(label);
  return CreateInBandDataChannel(label, /*ordered=*/settings != 0);
}

std::unique_ptr<DataChannelInterface> MediaConnection::CreateInBandDataChannel(const std::string& label,
                                                                               bool ordered) {
  webrtc::DataChannelInit init;
  init.reliable = false;
  init.ordered = ordered;
  init.negotiated = false;
  init.id = -1;
  auto created = peer_connection_ ? peer_connection_->CreateDataChannelOrError(label, &init)
                                  : webrtc::RTCErrorOr<rtc::scoped_refptr<webrtc::DataChannelInterface>>(
                                        webrtc::RTCError(webrtc::RTCErrorType::INVALID_STATE));
  if (!created.ok()) {
    RTC_LOG(LS_ERROR) << "Failed to create data channel " << label;
    return nullptr;
  }
  return std::make_unique<PeerConnectionDataChannel>(created.MoveValue());
}

std::unique_ptr<DataChannelInterface> MediaConnection::OpenPrenegotiatedDataChannel(const std::string& label) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  auto it = data_channel_configs_.find(label);
  if (it == data_channel_configs_.end()) {
    RTC_LOG(LS_ERROR) << "Failed to open prenegotiated data channel: " << label;
    return nullptr;
  }
  const DataChannelConfig& config = it->second;
  RTC_LOG(LS_INFO) << "Opening prenegotiated data channel '" << label
                   << "' with server-provided config: reliable=" << config.reliable << " ordered=" << config.ordered
                   << " maxRetransmitTime=" << config.maxRetransmitTime.value_or(0)
                   << " maxRetransmits=" << config.maxRetransmits.value_or(0) << " id=" << config.id
                   << " gzip_compressed=" << config.compressed;
  webrtc::DataChannelInit init = config;
  if (!peer_connection_) {
    RTC_LOG(LS_ERROR) << "Failed to create data channel " << label;
    return nullptr;
  }
  auto created = peer_connection_->CreateDataChannelOrError(label, &init);
  if (!created.ok()) {
    RTC_LOG(LS_ERROR) << "Failed to create data channel " << label << ": " << created.error().message();
    return nullptr;
  }
  std::unique_ptr<DataChannelInterface> channel = std::make_unique<PeerConnectionDataChannel>(created.MoveValue());
  if (config.compressed) return std::make_unique<GzipCompressedDataChannel>(std::move(channel));
  return channel;
}

void MediaConnection::AddDataChannelConfig(const std::string& label, const DataChannelConfig& config) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  data_channel_configs_.emplace(label, config);
}

// Peer-to-peer upgrade.

bool MediaConnection::CreateP2PHandler(const P2PInputs& inputs) {
  if (!options_.has_p2p_config()) return false;
  std::unique_ptr<DataChannelInterface> channel = CreateDataChannel(kP2PSignalingLabel, /*settings=*/1);
  if (!channel) {
    RTC_LOG(LS_WARNING) << "Unable to create p2p handler:" << " failed to open datachannel: " << kP2PSignalingLabel;
    return false;
  }
  P2PControllerConfig config;
  config.inputs = inputs;
  config.options = &options_;
  config.signaling_channel = std::move(channel);
  config.factory = factory_;
  if (peer_connection_) {
    for (const auto& sender : peer_connection_->GetSenders()) {
      rtc::scoped_refptr<webrtc::MediaStreamTrackInterface> track = sender->track();
      if (!track) continue;
      if (track->kind() == webrtc::MediaStreamTrackInterface::kVideoKind) {
        config.local_video_source = static_cast<webrtc::VideoTrackInterface*>(track.get())->GetSource();
      } else if (track->kind() == webrtc::MediaStreamTrackInterface::kAudioKind) {
        config.local_audio_source = static_cast<webrtc::AudioTrackInterface*>(track.get())->GetSource();
      }
    }
  }
  config.on_remote_track = [](bool override_track, uint32_t ssrc,
                              rtc::scoped_refptr<webrtc::MediaStreamTrackInterface>) {
    RTC_LOG(LS_INFO) << (override_track ? "Direct track stands in for ssrc " : "Cloud track back for ssrc ") << ssrc;
  };
  config.on_send_switch = [this](bool active) {
    cloud_send_active_ = active;
    RTC_LOG(LS_INFO) << "Cloud sending " << (active ? "resumed" : "paused") << " for the direct call.";
    for (ChannelInterface* channel : {static_cast<ChannelInterface*>(video_channel_.get()),
                                      static_cast<ChannelInterface*>(audio_channel_.get())}) {
      if (auto* pc_channel = dynamic_cast<PeerConnectionChannel*>(channel)) pc_channel->SetSendActive(active);
    }
  };
  config.on_event = [this](int code, std::optional<int> value) {
    if (!analytics_) return;
    analytics_->LogImpression(ice_ufrag_, code);
  };
  config.tls_ice_transport_type = tls_ice_transport_type_;
  config.tls_ice_servers = tls_ice_servers_;
  local_participant_id_ = inputs.local_participant_id;
  std::unique_ptr<P2PController> handler = p2p_factory_ ? p2p_factory_->Create(std::move(config))
                                                        : CreateChannelOnlyP2PController(std::move(config));
  if (!handler) return false;
  handler->Start();
  p2p_handler_ = std::move(handler);
  return true;
}

void MediaConnection::EnableP2P(rtc::scoped_refptr<RemoteAudioSourceInterface> audio,
                                rtc::scoped_refptr<RemoteVideoSourceInterface> video) {
  RTC_DCHECK(thread_checker_.IsCurrent());
  if (!p2p_handler_) {
    RTC_LOG(LS_WARNING) << "MaybeEnableP2P w/o p2p_handler_";
    return;
  }
  P2PConnectParams params;
  params.local_participant_id = local_participant_id_;
  params.call_id = local_participant_id_ + "/" + (video ? video->participant_id() : std::string());
  params.remote_audio = std::move(audio);
  params.remote_video = std::move(video);
  params.local_audio_ssrc = LocalSendSsrc(local_description(), "audio");
  params.local_video_ssrc = LocalSendSsrc(local_description(), "video");
  webrtc::RTCError error = p2p_handler_->Connect(params);
  if (!error.ok()) RTC_LOG(LS_WARNING) << "P2P Connect returned error: " << error.message();
}

void MediaConnection::DisableP2P() {
  RTC_DCHECK(thread_checker_.IsCurrent());
  if (p2p_handler_) p2p_handler_->Disconnect();
}

void MediaConnection::ReportEvent(int code) {
  if (analytics_) analytics_->LogImpression(ice_ufrag_, code);
}

void MediaConnection::StampIceCredentials(cricket::SessionDescription* desc, const std::string& ufrag,
                                          const std::string& pwd) {
  for (cricket::TransportInfo& info : desc->transport_infos()) {
    info.description.ice_ufrag = ufrag;
    info.description.ice_pwd = pwd;
  }
}

}  // namespace stennic
