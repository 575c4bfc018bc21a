#include "communication/stennic/newapi/media_session/media_session.h"

#include <api/task_queue/task_queue_base.h>
#include <system_wrappers/include/clock.h>
#include <api/make_ref_counted.h>
#include <rtc_base/checks.h>
#include <rtc_base/helpers.h>
#include <rtc_base/logging.h>
#include <pc/session_description.h>

#include <algorithm>
#include <utility>

#include "communication/stennic/collections/batch_sync_manager.h"
#include "communication/stennic/api/analytics_logger.h"
#include "communication/stennic/kvoz/kvoz_client.h"
#include "communication/stennic/levels/audio_levels.h"
#include "communication/stennic/dcrpc/data_channel_interface.h"
#include "communication/stennic/newapi/connection/channel_interface.h"
#include "communication/stennic/newapi/session_client/session_client_interface.h"
#include "communication/stennic/newapi/media_session/media_session_source_proxies.h"
#include "communication/stennic/newapi/local_sources/local_audio_source.h"
#include "communication/stennic/newapi/session_helpers/frame_encryption_holder.h"
#include "communication/stennic/newapi/stats/stats_manager.h"
#include "communication/stennic/passive_listener/passive_listener.h"
#include "communication/stennic/newapi/stats/stats_setup.h"
#include "communication/stennic/push/push_processor.h"
#include "communication/stennic/root/stennic_internal.h"
#include "communication/stennic/viewer/meetings_viewer_signaling_connection.h"
#include "communication/stennic/timing/empty_analytics_logger.h"
#include "communication/stennic/viewer/factory/meetings_viewer_signaling_connection_factory.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/chat/frontend/tolvanes/push_notification.pb.h"
#include "protos/wire/communication/meetings/captions/captions.pb.h"
#include "protos/wire/communication/meetings/k12vsync/k12v_sync.pb.h"
#include "protos/wire/communication/meetings/reactions/reactions.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"

namespace stennic {

namespace sdk = com::zintra::wolk::mediaengines::sdk;

namespace {

constexpr int32_t kMediaSessionConnectImpression = 5909;
constexpr int32_t kMediaSessionIdImpression = 5910;
constexpr char kMediaSessionConnectMark[] = "MEDIA_SESSION_CONNECT";
constexpr char kMediaSessionNoCodecsError[] =
    "No remote description codecs were negotiated by session pair creation time.";

// True when no audio or video content of |description| carries a codec.
bool MediaSessionNoCodecsNegotiated(const cricket::SessionDescription& description) {
  for (const cricket::ContentInfo& content : description.contents()) {
    const cricket::MediaContentDescription* media = content.media_description();
    if (!media) continue;
    if (const cricket::AudioContentDescription* audio = media->as_audio(); audio && !audio->codecs().empty()) {
      return false;
    }
    if (const cricket::VideoContentDescription* video = media->as_video(); video && !video->codecs().empty()) {
      return false;
    }
  }
  return true;
}

std::string MediaSessionPairText(const ConnectionPair* pair) {
  if (!pair) return "[none]";
  return "[" + pair->signaling_connection()->id() + "]";
}

}  // namespace

int StartupFailureCodeForReason(MediaStateChangeReason reason) {
  switch (reason) {
    case sdk::USER_REQUEST:
      return 219;
    case sdk::NETWORK:
      return 305;
    case sdk::SIGNALING_ERROR:
      return 342;
    case sdk::SIGNALING_TIMEOUT:
      return 341;
    default:
      return 302;
  }
}

bool UpdateAudioLevelWithDecay(LocalAudioSource* source, int level, bool decay) {
  const auto current = static_cast<unsigned>(source->audio_level_value());
  auto next = static_cast<unsigned>(level);
  if (decay) next = std::max(next, static_cast<unsigned>(static_cast<float>(current) * 0.75f));
  if (next == current) return false;
  source->set_audio_level(static_cast<int>(next));
  return true;
}

MediaSessionDependencies::MediaSessionDependencies(std::unique_ptr<KvozClient> kvoz_client,
                                                   std::unique_ptr<KvozRpcExecutor> kvoz_executor,
                                                   PlatformHelperInterface* platform_helper,
                                                   std::unique_ptr<BatchSyncManager> batch_sync_manager,
                                                   std::unique_ptr<PushProcessor> push_processor,
                                                   std::unique_ptr<FrameEncryptionHolder> frame_encryption_holder)
    : kvoz_client_(std::move(kvoz_client)),
      kvoz_executor_(std::move(kvoz_executor)),
      platform_helper_(platform_helper),
      batch_sync_manager_(std::move(batch_sync_manager)),
      push_processor_(std::move(push_processor)),
      frame_encryption_holder_(std::move(frame_encryption_holder)) {}

MediaSessionDependencies::~MediaSessionDependencies() = default;

MediaSession::MediaSession(std::unique_ptr<StennicInternal> internal,
                           std::unique_ptr<MediaSessionDependencies> dependencies, const KvozClientInfo& client_info,
                           util::Clock* stats_clock, std::unique_ptr<StatsManager> stats_manager, bool build_stats)
    : dependencies_(std::move(dependencies)),
      internal_(std::move(internal)),
      platform_helper_(internal_->platform_helper()),
      media_state_(sdk::INITIALIZED),
      media_state_reason_(sdk::USER_REQUEST),
      local_session_id_(rtc::CreateRandomUuid()),
      local_audio_source_(rtc::make_ref_counted<LocalAudioSource>(internal_->options().enable_audio())),
      analytics_logger_(CreateAnalyticsLogger(platform_helper_)),
      stats_manager_(std::move(stats_manager)),
      p2p_blocker_(
          internal_->options(), [this] { return TryEnableP2P(); }, [this] { MaybeDisableP2P(); }) {
  if (!stats_manager_ && build_stats && stats_clock) {
    std::shared_ptr<StatsUploader> uploader =
        AcquireDefaultStatsUploader(platform_helper_, client_info, internal_->options(), stats_clock);
    if (IsViewer() || internal_->options().log_stats_through_data_channel()) {
      log_route_ = std::make_unique<MediaSessionLogRoute>(
          uploader, this, [helper = platform_helper_, client_info, options = internal_->options(), stats_clock] {
            return MakeDefaultStatsRestExecutor(helper, client_info, options, stats_clock);
          });
    }
    StatsLogIdentity identity;
    identity.local_session_id = local_session_id_;
    stats_manager_ = std::make_unique<StatsManager>(this, std::move(uploader), stats_clock, identity);
  }

  if (internal_->options().passive_listeners()) {
    passive_listener_ = std::make_unique<PassiveListener>();
    local_audio_source_->SignalMuteStateChanged.connect(passive_listener_.get(),
                                                        &PassiveListener::OnLocalAudioMuteStateChanged);
  }

  if (BatchSyncManager* batch = dependencies_ ? dependencies_->batch_sync_manager() : nullptr) {
    batch->sync_error_signal().connect(this, &MediaSession::OnBatchSyncError);
  }
  if (MediaConnectionInterface* connection = internal_->media_connection()) ListenToCloudConnection(connection);
  internal_->SignalCloudDenoiserEnabledStateChanged.connect(this, &MediaSession::OnCloudDenoiserEnabledStateChanged);
  internal_->SignalCloudBlurStateChanged.connect(this, &MediaSession::OnCloudBlurStateChanged);
  internal_->SignalViewerTolvaneIdAvailable.connect(this, &MediaSession::OnViewerTolvaneIdAvailable);
  internal_->SignalAudioScreenshareSampleRateChanged.connect(this,
                                                             &MediaSession::OnAudioScreenshareSampleRateChanged);
  if (PushProcessor* push = dependencies_ ? dependencies_->push_processor() : nullptr) {
    push->SignalPush.connect(this, &MediaSession::OnMeetingsPushReceivedFromInternal);
    push->SignalMeetingsPush.connect(this, &MediaSession::OnMeetingsPushReceivedFromInternal);
  }
  audio_levels_.SignalAudioLevelsChanged.connect(this, &MediaSession::OnAudioLevelsChanged);
  // Captions, the cloud denoiser and blur and some pushes keep the call on
  // the cloud.
  p2p_blocker_.Connect(this);
}

MediaSession::~MediaSession() {
  SignalMediaStateChanged.disconnect_all();
  // The shared uploader must not keep asking this session for its route.
  log_route_.reset();
  stats_manager_.reset();
  SetMediaState(sdk::DISCONNECTED, sdk::USER_REQUEST, true);
}

void MediaSession::set_stats_manager_for_testing(std::unique_ptr<StatsManager> manager) {
  stats_manager_ = std::move(manager);
}

void MediaSession::set_cse_key_manager(std::unique_ptr<CseKeyManagerInterface> key_manager) {
  cse_key_manager_ = std::move(key_manager);
}

const VideoCallOptions& MediaSession::options() const { return internal_->options(); }

MediaConnectionInterface* MediaSession::media_connection() const {
  if (active_connection_pair_) return active_connection_pair_->media_connection();
  return internal_->media_connection();
}

SignalingConnectionInterface* MediaSession::active_signaling_connection() const {
  return active_connection_pair_ ? active_connection_pair_->signaling_connection() : nullptr;
}

void MediaSession::ListenToCloudConnection(MediaConnectionInterface* connection) {
  connection->SignalConnectStateChanged.connect(this, &MediaSession::OnMediaConnectionConnectStateChanged);
  connection->SignalConnectivityChanged.connect(this, &MediaSession::OnConnectivityChanged);
}

bool MediaSession::IgnoreWhenDisconnected(const char* operation) const {
  if (media_state_ != sdk::DISCONNECTED) return false;
  RTC_LOG(LS_WARNING) << "Ignoring " << operation << "; session is disconnected.";
  return true;
}

void MediaSession::AsyncInvoke(absl::AnyInvocable<void() &&> task) {
  webrtc::TaskQueueBase* queue = webrtc::TaskQueueBase::Current();
  RTC_CHECK(queue) << "signalling task queue";
  queue->PostTask(webrtc::SafeTask(task_safety_.flag(), std::move(task)));
}

void MediaSession::SetMediaState(MediaState state, MediaStateChangeReason reason, bool skip_viewer_leave) {
  if (state == media_state_) return;
  if (!skip_viewer_leave && state == sdk::DISCONNECTED && IsViewer() && HasActiveConnectionPair()) {
    // A viewer says goodbye first; the state follows once the server
    // answered or the request gave up.
    if (viewer_leave_pending_) return;
    viewer_leave_pending_ = true;
    auto message = std::make_unique<communication::media::viewer::ViewerChannelFromClient>();
    message->mutable_rpc_request()->mutable_leave();
    ViewerCallOptions leave_options;
    leave_options.max_tries = 1;
    leave_options.timeout_per_try_millis = 5000;
    SendViewerMessage(std::move(message), leave_options, "LeaveRequest",
                      [this, alive = task_safety_.flag(), reason](absl::Status) {
                        if (!alive->alive()) return;
                        AsyncInvoke([this, reason] { SetMediaState(sdk::DISCONNECTED, reason, true); });
                      });
    return;
  }
  RTC_LOG(LS_INFO) << "Media state set to " << sdk::MediaState_Name(state)
                   << ", reason: " << sdk::MediaStateChangeReason_Name(reason);
  MediaState old_state = media_state_;
  media_state_ = state;
  media_state_reason_ = reason;
  if (state == sdk::DISCONNECTED) OnDisconnected(old_state, reason);
  SignalMediaStateChanged(state, reason);
}

void MediaSession::OnDisconnected(MediaState old_state, MediaStateChangeReason reason) {
  disconnect_all();
  pending_disconnect_reason_.reset();
  ReleaseConnectionPair();
  // Listeners may keep their proxies; the session forgets them.
  remote_video_sources_.clear();
  remote_audio_sources_.clear();
  signaled_stream_requests_.clear();
  // The sources may outlive the session; the connection they point at not.
  local_video_source_list_.SetMediaConnection(nullptr);
  local_video_source_list_.Clear();
  passive_listener_.reset();
  local_audio_source_ = nullptr;
  if (old_state != sdk::INITIALIZED) internal_->Fail(ConnectState::kConnected, reason);
}

void MediaSession::Connect(const MeetingId& meeting_id) {
  if (media_state_ != sdk::INITIALIZED) {
    RTC_LOG(LS_ERROR) << "Connect may only be called in the initialized state.";
    return;
  }
  analytics_logger_->BeginSection(kMediaSessionConnectMark);
  SetMediaState(sdk::CONNECTING, sdk::USER_REQUEST);
  analytics_logger_->LogImpression(media_session_id_, kMediaSessionConnectImpression);
  internal_->set_local_video_sources(local_video_source_list_.internal_sources());
  internal_->ConnectMediaSession(meeting_id);
  if (MediaConnectionInterface* connection = media_connection()) {
    connection->SignalFirstPacketReceived.connect(this, &MediaSession::OnFirstPacketReceived);
  }
  analytics_logger_->EndSection(kMediaSessionConnectMark);
}

void MediaSession::OnFirstPacketReceived(ChannelInterface* channel) {
  if (!channel) return;
  MediaType type;
  switch (channel->media_type()) {
    case cricket::MEDIA_TYPE_AUDIO:
      type = MediaType::kAudio;
      break;
    case cricket::MEDIA_TYPE_VIDEO:
      type = MediaType::kVideo;
      break;
    default:
      return;
  }
  if (first_packet_media_types_.insert(static_cast<int>(type)).second) SignalFirstPacketReceived(type);
}

void MediaSession::Disconnect() { DisconnectWithReason(sdk::USER_REQUEST); }

void MediaSession::DisconnectWithReason(MediaStateChangeReason reason) {
  if (IgnoreWhenDisconnected("Disconnect")) return;
  if (pending_disconnect_reason_) return;
  passive_listener_.reset();
  if (stats_manager_ && DisconnectActiveSignaling()) {
    pending_disconnect_reason_ = reason;
    stats_manager_->SignalFinalStatsDone.connect(this, &MediaSession::OnStatsFinished);
    // The manager promises the signal within its own time-out; the session
    // does not leave the call hanging on that promise.
    webrtc::TaskQueueBase::Current()->PostDelayedTask(
        webrtc::SafeTask(task_safety_.flag(), [this] { FinishPendingDisconnect(); }), kFinalStatsWait);
    stats_manager_->FetchFinalStats();
    return;
  }
  SetMediaState(sdk::DISCONNECTED, reason);
}

void MediaSession::AsyncDisconnect(MediaStateChangeReason reason) {
  AsyncInvoke([this, reason] { DisconnectWithReason(reason); });
}

void MediaSession::OnStatsFinished() {
  if (!pending_disconnect_reason_) {
    RTC_LOG(LS_WARNING) << "Final statistics done without a pending disconnect.";
    return;
  }
  AsyncInvoke([this] {
    if (pending_disconnect_reason_) SetMediaState(sdk::DISCONNECTED, *pending_disconnect_reason_);
  });
}

void MediaSession::FinishPendingDisconnect() {
  if (!pending_disconnect_reason_ || viewer_leave_pending_) return;
  RTC_LOG(LS_WARNING) << "Final statistics did not arrive in time; disconnecting.";
  SetMediaState(sdk::DISCONNECTED, *pending_disconnect_reason_);
}

void MediaSession::set_signaling_connection_factory(rtc::scoped_refptr<SignalingConnectionFactoryInterface> factory) {
  RTC_CHECK(factory && !signaling_connection_factory_) << "The signaling connection factory can only be set once.";
  RTC_LOG(LS_INFO) << "Setting new signaling connection factory.";
  signaling_connection_factory_ = std::move(factory);
  CreateSessionPair();
}

std::unique_ptr<ConnectionPair> MediaSession::MakeConnectionPair(MediaConnectionInterface* connection,
                                                                 const std::string& media_session_id, bool failover) {
  if (connection->no_codecs_negotiated() || !connection->remote_description() ||
      MediaSessionNoCodecsNegotiated(*connection->remote_description())) {
    // Usually inside the connection's own signal: the disconnect runs after
    // it returns.
    RTC_LOG(LS_ERROR) << kMediaSessionNoCodecsError;
    AsyncDisconnect(sdk::SIGNALING_ERROR);
    return nullptr;
  }
  std::unique_ptr<SignalingConnectionInterface> signaling =
      failover ? signaling_connection_factory_->CreateAfterFailover(connection, media_session_id)
               : signaling_connection_factory_->Create(connection, media_session_id);
  if (!signaling) {
    // The factory logged why (a viewer without its data channels).
    AsyncDisconnect(sdk::SIGNALING_ERROR);
    return nullptr;
  }
  return std::make_unique<ConnectionPair>(connection, std::move(signaling), options().optimize_video_stream_registration(),
                                          local_video_source_list_.internal_sources());
}

bool MediaSession::CreateSessionPair() {
  if (active_connection_pair_ || media_state_ == sdk::DISCONNECTED) return false;
  MediaConnectionInterface* connection = internal_->media_connection();
  if (!connection || !connection->remote_description()) return false;
  const std::string id = connection->signaling_connection_id();
  if (!signaling_connection_factory_) {
    RTC_LOG(LS_INFO) << "Deferring creating signaling connection for [" << id
                     << "] until the signaling connection factory is available.";
    return false;
  }
  // An encrypted meeting restarts its cloud connection once, with encryption.
  if (cse_key_manager_ && cse_key_manager_->has_key_access_data() && !options().end_to_end_encrypted()) {
    return CreateCseMediaConnection(connection);
  }
  std::unique_ptr<ConnectionPair> pair = MakeConnectionPair(connection, id, /*failover=*/false);
  if (!pair) return false;
  if (pair->signaling_connection()->session_state() == SignalingConnectionInterface::kConnected &&
      (media_state_ == sdk::CONNECTING || media_state_ == sdk::WAITING)) {
    SetMediaState(sdk::CONNECTED, sdk::USER_REQUEST);
  }
  SwitchToConnectionPair(std::move(pair));
  if (options().has_p2p_config() && !options().end_to_end_encrypted() && !IsViewer()) {
    P2PInputs inputs;
    inputs.local_participant_id = local_participant_id_;
    inputs.platform_helper = platform_helper_;
    inputs.clock = webrtc::Clock::GetRealTimeClock();
    inputs.stats_sink = stats_manager_ ? stats_manager_->p2p_stats_sink() : nullptr;
    inputs.local_audio_source = local_audio_source_;
    connection->SetP2PInputs(inputs);
  }
  return true;
}

bool MediaSession::CreateCseMediaConnection(MediaConnectionInterface* connection) {
  RTC_LOG(LS_INFO) << "Enabling end_to_end_encrypted and raw_packetization in VideoCallOptions for CSE ";
  internal_->EnableClientSideEncryptionOptions();
  internal_->InitializeFieldTrials();
  if (!internal_->CreateNewCloudSession()) {
    RTC_LOG(LS_ERROR) << "Unexpected: unable to create new cse media connection.";
    AsyncDisconnect(sdk::CSE_CONNECT);
    return false;
  }
  internal_->SignalMediaConnectionReplaced.connect(this, &MediaSession::OnCloudSessionChanged);
  return true;
}

void MediaSession::SwitchToConnectionPair(std::unique_ptr<ConnectionPair> to_connection_pair) {
  RTC_CHECK(to_connection_pair) << "New connection pair must be provided.";
  RTC_LOG(LS_INFO) << "Switching sessions from " << MediaSessionPairText(active_connection_pair_.get()) << " to "
                   << MediaSessionPairText(to_connection_pair.get());
  // The processors' channels belong to the old connection: they go with it,
  // and the new pair gets fresh ones with the users' switches carried over.
  const bool reactions_were_enabled = reactions_processor_ && reactions_processor_->enabled();
  const bool k12v_sync_was_enabled = k12v_sync_processor_ && k12v_sync_processor_->enabled();
  const bool captions_were_on = caption_processor_ != nullptr;
  caption_processor_.reset();
  reactions_processor_.reset();
  k12v_sync_processor_.reset();
  MediaConnectionInterface* media = to_connection_pair->media_connection();
  if (stats_manager_) stats_manager_->MonitorSession(media);
  if (passive_listener_) passive_listener_->SetSession(media);
  if (dependencies_ && dependencies_->frame_encryption_holder()) media->StartFrameEncryption();
  // The old pair goes first: it releases its signalling connection and the
  // old media connection's session resources.
  active_connection_pair_ = std::move(to_connection_pair);
  if (local_audio_source_) local_audio_source_->set_media_connection(active_connection_pair_->media_connection());
  local_video_source_list_.SetMediaConnection(active_connection_pair_->media_connection());
  SignalingConnectionInterface* signaling = active_connection_pair_->signaling_connection();
  RTC_LOG(LS_INFO) << "Listening for changes on session [" << signaling->id() << "]";
  signaling->SignalRemoteVideoSourcesChanged.connect(this, &MediaSession::OnRemoteVideoSourcesChanged);
  signaling->SignalRemoteAudioSourcesChanged.connect(this, &MediaSession::OnRemoteAudioSourcesChanged);
  signaling->SignalSessionStateChanged.connect(this, &MediaSession::OnSignalingStateChanged);
  signaling->SignalStreamRequestChanged.connect(this, &MediaSession::OnSignalingStreamRequestChanged);
  if (!initial_source_sync_complete_) {
    signaling->SignalInitialSourceSyncComplete.connect(this, &MediaSession::OnSignalingInitialSourceSyncComplete);
  }
  SourceChangeHint<RemoteVideoSourceInterface> video_hint;
  SourceChangeHint<RemoteAudioSourceInterface> audio_hint;
  MediaSessionMigrateRemoteSources(remote_video_sources_, signaling->video_sources(), video_hint);
  MediaSessionMigrateRemoteSources(remote_audio_sources_, signaling->audio_sources(), audio_hint);
  media->SetRemoteParticipantCount(RemoteParticipantCount());
  active_connection_pair_->set_enabled(true);
  // The new connection may ask the local streams for something else.
  for (const rtc::scoped_refptr<LocalVideoSource>& source : local_video_source_list_.sources()) {
    if (std::optional<uint32_t> ssrc = source->ssrc()) {
      UpdateSignalingStreamRequest(*ssrc, signaling->GetStreamRequest(*ssrc));
    }
  }
  if (!video_hint.added.empty() || !video_hint.removed.empty()) SignalRemoteVideoSourcesChanged(video_hint);
  if (!audio_hint.added.empty() || !audio_hint.removed.empty()) SignalRemoteAudioSourcesChanged(audio_hint);
  StartAudioLevelPolling();
  CreateReactionsProcessor();
  CreateK12vSyncProcessor();
  if (captions_were_on) {
    RTC_LOG(LS_INFO) << "[Reflector failover]: re-enabling captions on new channel";
    if (captions_languages_known_) {
      EnableCaptionsWithLanguage(captions_display_language_, captions_spoken_language_);
    } else {
      SetCaptionsEnabled(true);
    }
  }
  if (reactions_were_enabled && reactions_processor_) reactions_processor_->set_enabled(true);
  if (k12v_sync_was_enabled && k12v_sync_processor_) k12v_sync_processor_->set_enabled(true);
}

bool MediaSession::TryEnableP2P() {
  if (!options().has_p2p_config()) return false;
  if (!active_connection_pair_ || !active_connection_pair_->media_connection()) {
    RTC_LOG(LS_WARNING) << "TryEnableP2P without active_connection_pair_ or media_connection";
    return false;
  }
  // One remote participant with one audio and one video source.
  if (remote_audio_sources_.size() != 1 || remote_video_sources_.size() != 1) return false;
  const RemoteSourceSet<RemoteAudioSourceProxy>& audio = remote_audio_sources_.begin()->second;
  const RemoteSourceSet<RemoteVideoSourceProxy>& video = remote_video_sources_.begin()->second;
  if (audio.size() != 1 || video.size() != 1) return false;
  active_connection_pair_->media_connection()->EnableP2P(rtc::scoped_refptr<RemoteAudioSourceInterface>(audio.begin()->get()),
                                                         rtc::scoped_refptr<RemoteVideoSourceInterface>(video.begin()->get()));
  return true;
}

void MediaSession::StartAudioLevelPolling() {
  RTC_CHECK(active_connection_pair_) << "active_connection_pair_";
  // Server-set options never stop the process: a period that does not
  // divide one second is logged and replaced.
  const webrtc::TimeDelta period = AudioPollPeriodFromOption(options().audio_monitor_poll_period_millis());
  MediaConnectionInterface* connection = active_connection_pair_->media_connection();
  AudioChannelInterface* channel = connection ? connection->audio_channel() : nullptr;
  if (!channel) return;
  channel->SignalAudioInfo.connect(this, &MediaSession::OnAudioLevels);
  if (!options().merge_get_stats_polling()) channel->StartAudioLevelMonitor(period);
}

void MediaSession::OnAudioLevels(AudioChannelInterface* channel, const AudioInfo& info) {
  MediaConnectionInterface* connection = active_connection_pair_ ? active_connection_pair_->media_connection() : nullptr;
  // A poll of an earlier pair's channel.
  if (!connection || connection->audio_channel() != channel) return;
  audio_levels_.OnAudioLevels(info);
}

void MediaSession::OnAudioLevelsChanged(const std::vector<rtc::scoped_refptr<LocalAudioSourceInterface>>& local,
                                        const SourceSet<RemoteAudioSourceInterface>& remote) {
  SignalAudioLevels(local, remote);
}

bool MediaSession::AudioLevelsSession::virtual_audio_streams_set() const {
  MediaConnectionInterface* connection = session_->media_connection();
  return connection && connection->has_virtual_audio_streams();
}

ContributingSourcesMap MediaSession::AudioLevelsSession::GetContributingSources() {
  MediaConnectionInterface* connection = session_->media_connection();
  return connection ? connection->GetContributingSources() : ContributingSourcesMap();
}

std::optional<int> MediaSession::AudioLevelsSession::GetPostDenoiserLevel() {
  MediaConnectionInterface* connection = session_->media_connection();
  return connection ? connection->GetPostDenoiserLevel() : std::nullopt;
}

rtc::scoped_refptr<LocalAudioSourceInterface> MediaSession::AudioLevelsSession::local_audio_source() {
  return session_->local_audio_source_;
}

void MediaSession::AudioLevelsSession::SetAudioLevel(RemoteAudioSourceInterface* source, int level) {
  if (auto* proxy = dynamic_cast<RemoteAudioSourceProxy*>(source)) proxy->set_audio_level(static_cast<float>(level));
}

void MediaSession::AudioLevelsSession::SetAudioLevel(LocalAudioSourceInterface* source, int level) {
  if (source && source == session_->local_audio_source_.get()) session_->local_audio_source_->set_audio_level(level);
}

int MediaSession::RemoteParticipantCount() const {
  size_t count = remote_video_sources_.size();
  for (const auto& [endpoint, proxies] : remote_audio_sources_) {
    if (!remote_video_sources_.contains(endpoint)) ++count;
  }
  return static_cast<int>(count);
}

void MediaSession::MaybeDisableP2P() {
  if (!options().has_p2p_config()) return;
  if (!active_connection_pair_ || !active_connection_pair_->media_connection()) {
    RTC_LOG(LS_WARNING) << "MaybeDisableP2P without active_connection_pair_ or media_connection";
    return;
  }
  active_connection_pair_->media_connection()->DisableP2P();
}

void MediaSession::OnJoinComplete() {
  if (IgnoreWhenDisconnected("OnJoinComplete")) return;
  if (stats_manager_) stats_manager_->OnCallStarted();
  internal_->OnJoinComplete();
}

void MediaSession::OnSignalingStateChanged(SignalingConnectionInterface* connection,
                                           SignalingConnectionInterface::SessionState state,
                                           MediaStateChangeReason reason) {
  if (IgnoreWhenDisconnected("OnSignalingStateChanged")) return;
  RTC_CHECK(signaling_connection_factory_) << "signaling_connection_factory_";
  if (connection != active_signaling_connection()) return;
  if (connection->session_state() == SignalingConnectionInterface::kConnected &&
      (media_state_ == sdk::CONNECTING || media_state_ == sdk::WAITING)) {
    OnJoinComplete();
    SetMediaState(sdk::CONNECTED, sdk::USER_REQUEST);
    return;
  }
  if (connection->session_state() == SignalingConnectionInterface::kWaiting) {
    RTC_LOG(LS_INFO) << "SessionState kWaiting.";
    if (media_state_ == sdk::CONNECTING) SetMediaState(sdk::WAITING, sdk::USER_REQUEST);
    return;
  }
  if (state != SignalingConnectionInterface::kDisconnected || reason == sdk::USER_REQUEST) return;
  if (media_state_ == sdk::RECONNECTING && media_state_reason_ == sdk::SERVER_FAILOVER) return;
  if (reason == sdk::SERVER_FAILOVER) {
    RTC_LOG(LS_INFO) << "[Reflector failover]: detected server failover. Creating a new media connection";
    SetMediaState(sdk::RECONNECTING, sdk::SERVER_FAILOVER);
    // The failing connection's video changes are not the call's any more.
    connection->SignalRemoteVideoSourcesChanged.disconnect(this);
    if (internal_->CreateNewCloudSession()) {
      internal_->SignalMediaConnectionReplaced.connect(this, &MediaSession::OnCloudSessionChanged);
    } else {
      RTC_LOG(LS_ERROR) << "Unexpected: unable to create new media connection.";
      AsyncDisconnect(sdk::SERVER_FAILOVER);
    }
    return;
  }
  RTC_LOG(LS_ERROR) << "Session failed unrecoverably. Reason: " << static_cast<int>(reason);
  switch (reason) {
    case sdk::SIGNALING_TIMEOUT:
    case sdk::VIEWER_SESSION_STATUS_ENDED_UNKNOWN:
    case sdk::VIEWER_SESSION_STATUS_ENDED_CONFERENCE_ENDED:
    case sdk::VIEWER_SESSION_STATUS_ENDED_SESSION_FAILED:
      break;
    default:
      reason = sdk::SIGNALING_ERROR;
  }
  AsyncDisconnect(reason);
}

void MediaSession::OnSignalingInitialSourceSyncComplete(SignalingConnectionInterface*) {
  if (IgnoreWhenDisconnected("OnSignalingInitialSourceSyncComplete") || initial_source_sync_complete_) return;
  initial_source_sync_complete_ = true;
  SignalInitialSourceSyncComplete();
}

void MediaSession::OnCloudSessionChanged(MediaConnectionInterface* old_connection,
                                         MediaConnectionInterface* new_connection) {
  internal_->SignalMediaConnectionReplaced.disconnect(this);
  RTC_LOG(LS_INFO) << "[Reflector failover]: new media connection created.";
  // The old connection is failed right after this signal; that is no longer
  // this session's state.
  if (old_connection) {
    old_connection->SignalConnectStateChanged.disconnect(this);
    old_connection->SignalConnectivityChanged.disconnect(this);
    old_connection->SignalFirstPacketReceived.disconnect(this);
  }
  ListenToCloudConnection(new_connection);
  if (media_state_ != sdk::INITIALIZED) {
    new_connection->SignalFirstPacketReceived.connect(this, &MediaSession::OnFirstPacketReceived);
  }
  if (!signaling_connection_factory_) {
    RTC_LOG(LS_ERROR) << "Unexpected: received OnCloudSessionChanged while in the middle of failing over. Ignoring.";
    return;
  }
  RTC_LOG(LS_INFO) << "[Reflector failover]: switching to the new cloud session.";
  std::unique_ptr<ConnectionPair> pair =
      MakeConnectionPair(new_connection, new_connection->signaling_connection_id(), /*failover=*/true);
  if (!pair) {
    // The old pair, the statistics and the passive listener borrow the
    // connection the root destroys right after this signal.
    ReleaseConnectionPair();
    if (stats_manager_) stats_manager_->StopMonitoring();
    if (passive_listener_) passive_listener_->SetSession(nullptr);
    return;
  }
  SwitchToConnectionPair(std::move(pair));
  if (media_state_ != sdk::CONNECTING) SetMediaState(sdk::CONNECTED, sdk::SERVER_FAILOVER);
  media_session_id_ = active_connection_pair_->signaling_connection()->id();
  SignalMediaSessionIdChanged(media_session_id_);
  RTC_LOG(LS_INFO) << "[Reflector failover]: complete.";
}

bool MediaSession::DisconnectActiveSignaling() {
  SignalingConnectionInterface* signaling = active_signaling_connection();
  if (!signaling) return false;
  signaling->Disconnect();
  return true;
}

bool MediaSession::HasActiveConnectionPair() const { return active_connection_pair_ != nullptr; }

std::optional<std::string> MediaSession::media_connection_session_id() const {
  MediaConnectionInterface* media = active_connection_pair_ ? active_connection_pair_->media_connection() : nullptr;
  if (!media || media->signaling_connection_id().empty()) return std::nullopt;
  return media->signaling_connection_id();
}

LogDataProcessorInterface* MediaSession::log_data_processor() const {
  SignalingConnectionInterface* signaling =
      active_connection_pair_ ? active_connection_pair_->signaling_connection() : nullptr;
  // Only the viewer's signalling connection hands out its "logs" processor.
  auto* viewer = dynamic_cast<MeetingsViewerSignalingConnection*>(signaling);
  return viewer ? viewer->log_data_processor() : nullptr;
}

bool MediaSession::IsViewer() const {
  const auto& viewer = options().viewer_config();
  return viewer.enable_viewer_mode() || viewer.enable_viewer_mode_bots();
}

void MediaSession::ReleaseConnectionPair() {
  // The caller may keep the source; it must not keep the pair's connection.
  if (local_audio_source_) local_audio_source_->set_media_connection(nullptr);
  caption_processor_.reset();
  reactions_processor_.reset();
  k12v_sync_processor_.reset();
  active_connection_pair_.reset();
}

void MediaSession::OnMediaConnectionConnectStateChanged(ConnectState state, MediaStateChangeReason reason) {
  switch (state) {
    case ConnectState::kWaiting:
      RTC_LOG(LS_INFO) << "Waiting ConnectState due to empty MediaSession.";
      if (media_state_ == sdk::CONNECTING) SetMediaState(sdk::WAITING, sdk::USER_REQUEST);
      return;
    case ConnectState::kConnected: {
      RTC_LOG(LS_INFO) << "MediaSession connected: FINISHED";
      const std::string id = media_connection() ? media_connection()->signaling_connection_id() : std::string();
      const bool changed = id != media_session_id_;
      media_session_id_ = id;
      CreateSessionPair();
      if (changed) {
        analytics_logger_->LogImpression(id, kMediaSessionIdImpression);
        RTC_LOG(LS_WARNING) << "session_id: \"" << id << "\"";
        SignalMediaSessionIdChanged(id);
      }
      if (IsViewer() && !signaling_connection_factory_) {
        // No meeting is bound for a viewer (the kit binds no livestream), so
        // the session brings its own factory; it builds the pair at once.
        set_signaling_connection_factory(MeetingsViewerSignalingConnectionFactory::Make(factory_media_session()));
      }
      return;
    }
    case ConnectState::kRemoteTerminated:
      RTC_LOG(LS_WARNING) << "MediaSession failed: REMOTE_TERMINATED.";
      AsyncDisconnect(reason);
      return;
    case ConnectState::kFailed:
      RTC_LOG(LS_WARNING) << "MediaSession failed: FAILED.";
      AsyncDisconnect(reason);
      return;
    default:
      RTC_LOG(LS_INFO) << "MediaState sees cloud state: " << static_cast<int>(state);
  }
}

void MediaSession::OnConnectivityChanged(bool connected) {
  RTC_LOG(LS_INFO) << "Connectivity " << (connected ? "regained" : "lost") << ".";
}

void MediaSession::OnCloudDenoiserEnabledStateChanged(int state) {
  SignalCloudDenoiserEnabledStateChanged(static_cast<CloudDenoiserEnabledState>(state));
}

void MediaSession::OnCloudBlurStateChanged(const CloudBlurState& state) { SignalCloudBlurStateChanged(state); }

void MediaSession::OnViewerTolvaneIdAvailable(const std::string& id) { set_tolvane_id(id); }

void MediaSession::OnAudioScreenshareSampleRateChanged(int sample_rate) {
  SignalAudioScreenshareSampleRateChanged(sample_rate);
}

void MediaSession::OnBatchSyncError(KvozRpcResult, chat::frontend::ClientResponseStatus) {
  if (IgnoreWhenDisconnected("OnBatchSyncError")) return;
  RTC_LOG(LS_ERROR) << "Batch sync error detected, allowing individual collections to process responses.";
}

void MediaSession::OnMeetingsPushReceivedFromInternal(const chat::frontend::tolvanes::PushNotification& push) {
  SignalPushNotification(push);
  if (!push.has_meetings_update() || !push.meetings_update().has_initial_media_update()) return;
  const auto& update = push.meetings_update().initial_media_update();
  InitialRemoteMediaState state;
  state.set_unmuted_audio(update.expect_audio());
  state.set_unmuted_video(update.expect_video());
  SignalInitialRemoteMediaState(state);
}

std::string MediaSession::media_session_id() const {
  if (IgnoreWhenDisconnected("media_session_id")) return std::string();
  return media_session_id_;
}

void MediaSession::set_tolvane_id(const std::string& id) {
  if (IgnoreWhenDisconnected("set_tolvane_id")) return;
  tolvane_id_ = id;
}

void MediaSession::set_local_participant_id(const std::string& id) {
  if (IgnoreWhenDisconnected("set_local_participant_id")) return;
  local_participant_id_ = id;
}

void MediaSession::set_meeting_space_id(const std::string&) { IgnoreWhenDisconnected("set_meeting_space_id"); }

void MediaSession::set_meeting_code(const std::string&) { IgnoreWhenDisconnected("set_meeting_code"); }

void MediaSession::set_synthetic_id(const std::string&) { IgnoreWhenDisconnected("set_synthetic_id"); }

// The start-up entry's content (|info|, |utm|) comes with the statistics
// subsystem; the manager keeps the first report.
void MediaSession::ReportStartInformation(int start_action, int startup_event_code, const StartInformation&,
                                          const UtmParameter&, bool is_companion) {
  if (stats_manager_) stats_manager_->ReportStartInformation(start_action, startup_event_code, is_companion);
}
bool MediaSession::ReportEndCause(int end_cause) {
  return stats_manager_ ? stats_manager_->ReportEndCause(end_cause) : false;
}
void MediaSession::ReportLogData(const chat::frontend::tolvanes::LogData& log_data, const std::string& session_id) {
  if (stats_manager_) stats_manager_->ReportLogData(log_data, session_id);
}

const VideoCallOptions& MediaSession::FactoryMediaSession::video_call_options() const { return session_->options(); }
std::vector<rtc::scoped_refptr<VideoSourceInterface>> MediaSession::FactoryMediaSession::local_video_sources() const {
  std::vector<rtc::scoped_refptr<VideoSourceInterface>> result;
  for (const auto& source : session_->local_video_source_list_.sources()) result.emplace_back(source.get());
  return result;
}
rtc::scoped_refptr<MediaSourceInterface> MediaSession::FactoryMediaSession::local_audio_source() const {
  return rtc::scoped_refptr<MediaSourceInterface>(session_->local_audio_source_.get());
}
std::vector<rtc::scoped_refptr<CloudLocalVideoSource>>
MediaSession::FactoryMediaSession::local_video_sources_internal() const {
  return session_->local_video_source_list_.cloud_sources();
}
void MediaSession::FactoryMediaSession::UpdateLocalDownstreamAvailability(bool available) {
  session_->UpdateLocalDownstreamAvailability(available);
}
void MediaSession::FactoryMediaSession::OnDownstreamStreamChanged(const chat::frontend::tolvanes::MediaStream& stream) {
  if (session_->cse_key_manager_) session_->cse_key_manager_->OnStreamChanged(stream);
}
KvozClient* MediaSession::FactoryMediaSession::kvoz_client() const {
  return session_->dependencies_ ? session_->dependencies_->kvoz_client() : nullptr;
}
KvozRpcExecutor* MediaSession::FactoryMediaSession::kvoz_rpc_executor() const {
  return session_->dependencies_ ? session_->dependencies_->kvoz_rpc_executor() : nullptr;
}
BatchSyncManager* MediaSession::FactoryMediaSession::batch_sync_manager() const {
  return session_->dependencies_ ? session_->dependencies_->batch_sync_manager() : nullptr;
}
PushProcessor* MediaSession::FactoryMediaSession::push_processor() const {
  return session_->dependencies_ ? session_->dependencies_->push_processor() : nullptr;
}
PlatformHelperInterface* MediaSession::FactoryMediaSession::platform_helper() const {
  return session_->platform_helper_;
}
std::string MediaSession::FactoryMediaSession::media_session_id() const { return session_->media_session_id_; }

}  // namespace stennic
