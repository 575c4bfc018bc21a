#include "communication/stennic/newapi/media_session/media_session.h"

#include <api/task_queue/task_queue_base.h>
#include <api/make_ref_counted.h>
#include <rtc_base/checks.h>
#include <rtc_base/helpers.h>
#include <rtc_base/logging.h>

#include <utility>

#include "communication/stennic/collections/batch_sync_manager.h"
#include "communication/stennic/api/analytics_logger.h"
#include "communication/stennic/kvoz/kvoz_client.h"
#include "communication/stennic/newapi/connection/channel_interface.h"
#include "communication/stennic/newapi/local_sources/local_audio_source.h"
#include "communication/stennic/newapi/session_helpers/frame_encryption_holder.h"
#include "communication/stennic/newapi/stats/stats_manager.h"
#include "communication/stennic/passive_listener/passive_listener.h"
#include "communication/stennic/newapi/stats/stats_setup.h"
#include "communication/stennic/push/push_processor.h"
#include "communication/stennic/root/stennic_internal.h"
#include "communication/stennic/timing/empty_analytics_logger.h"
#include "protos/wire/chat/frontend/tolvanes/push_notification.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"

namespace stennic {

namespace sdk = com::zintra::wolk::mediaengines::sdk;

namespace {

constexpr int32_t kMediaSessionConnectImpression = 5909;
constexpr int32_t kMediaSessionIdImpression = 5910;
constexpr char kMediaSessionConnectMark[] = "MEDIA_SESSION_CONNECT";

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
      stats_manager_(std::move(stats_manager)) {
  if (!stats_manager_ && build_stats && stats_clock) {
    std::shared_ptr<StatsUploader> uploader =
        AcquireDefaultStatsUploader(platform_helper_, client_info, internal_->options(), stats_clock);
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
  if (MediaConnectionInterface* connection = internal_->media_connection()) {
    connection->SignalConnectStateChanged.connect(this, &MediaSession::OnMediaConnectionConnectStateChanged);
    connection->SignalConnectivityChanged.connect(this, &MediaSession::OnConnectivityChanged);
  }
  internal_->SignalCloudDenoiserEnabledStateChanged.connect(this, &MediaSession::OnCloudDenoiserEnabledStateChanged);
  internal_->SignalCloudBlurStateChanged.connect(this, &MediaSession::OnCloudBlurStateChanged);
  internal_->SignalViewerTolvaneIdAvailable.connect(this, &MediaSession::OnViewerTolvaneIdAvailable);
  internal_->SignalAudioScreenshareSampleRateChanged.connect(this,
                                                             &MediaSession::OnAudioScreenshareSampleRateChanged);
  if (PushProcessor* push = dependencies_ ? dependencies_->push_processor() : nullptr) {
    push->SignalPush.connect(this, &MediaSession::OnMeetingsPushReceivedFromInternal);
    push->SignalMeetingsPush.connect(this, &MediaSession::OnMeetingsPushReceivedFromInternal);
  }
}

MediaSession::~MediaSession() {
  SignalMediaStateChanged.disconnect_all();
  stats_manager_.reset();
  SetMediaState(sdk::DISCONNECTED, sdk::USER_REQUEST, true);
}

void MediaSession::set_stats_manager_for_testing(std::unique_ptr<StatsManager> manager) {
  stats_manager_ = std::move(manager);
}

const VideoCallOptions& MediaSession::options() const { return internal_->options(); }

MediaConnectionInterface* MediaSession::media_connection() const { return internal_->media_connection(); }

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
  internal_->set_local_video_sources({});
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

void MediaSession::CreateSessionPair() {
  RTC_LOG(LS_INFO) << "Cloud media session " << media_session_id_ << " is ready; no connection pair yet.";
}

bool MediaSession::DisconnectActiveSignaling() { return false; }

bool MediaSession::HasActiveConnectionPair() const { return false; }

bool MediaSession::IsViewer() const {
  const auto& viewer = options().viewer_config();
  return viewer.enable_viewer_mode() || viewer.enable_viewer_mode_bots();
}

void MediaSession::ReleaseConnectionPair() {}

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

absl::Status MediaSession::SetBinauralAudioEnabled(bool enabled) { return internal_->SetBinauralAudioEnabled(enabled); }

// Sources, captions, reactions and the viewer channel come with the
// connection pair; until then these answer as a session without them.
rtc::scoped_refptr<LocalVideoSourceInterface> MediaSession::CreateLocalVideoSource() {
  IgnoreWhenDisconnected("CreateLocalVideoSource");
  return nullptr;
}
void MediaSession::AddLocalVideoSource(rtc::scoped_refptr<LocalVideoSourceInterface>) {
  IgnoreWhenDisconnected("AddLocalVideoSource");
}
std::vector<rtc::scoped_refptr<LocalVideoSourceInterface>> MediaSession::local_video_sources() const { return {}; }
rtc::scoped_refptr<LocalAudioSourceInterface> MediaSession::local_audio_source() const {
  if (IgnoreWhenDisconnected("local_audio_source")) return nullptr;
  return local_audio_source_;
}
SourceSet<RemoteVideoSourceInterface> MediaSession::RemoteVideoSourcesForEndpoint(const std::string&) const {
  return {};
}
SourceSet<RemoteAudioSourceInterface> MediaSession::RemoteAudioSourcesForEndpoint(const std::string&) const {
  return {};
}
void MediaSession::BeginVideoRequestGroup() { IgnoreWhenDisconnected("BeginVideoRequestGroup"); }
void MediaSession::EndVideoRequestGroup() {}
void MediaSession::set_audio_state(AudioState state) { internal_->SetAudioState(static_cast<int>(state)); }
void MediaSession::SetCaptionsEnabled(bool) { RTC_LOG(LS_WARNING) << "Captions are not available yet."; }
void MediaSession::SetCaptionsLanguage(CaptionSupportedLanguage display, CaptionSupportedLanguage spoken) {
  internal_->SetCaptionLanguages(display, spoken);
}
void MediaSession::EnableCaptionsWithLanguage(CaptionSupportedLanguage display, CaptionSupportedLanguage spoken) {
  SetCaptionsLanguage(display, spoken);
  SetCaptionsEnabled(true);
}
void MediaSession::SetCloudDenoiserEnabled(bool enabled) { internal_->SetCloudDenoiserEnabled(enabled); }
absl::Status MediaSession::SetMobileDenoiserEnabled(bool enabled) {
  return internal_->SetMobileDenoiserEnabled(enabled);
}
void MediaSession::SetCloudBlurRadius(int radius) { internal_->SetCloudBlurRadius(radius); }
void MediaSession::UpdateCaptureResolution(int, int) {}
void MediaSession::SetTolvaneCookie(const chat::frontend::tolvanes::SyncMetadata_TolvaneCookie&) {}
absl::Status MediaSession::SetReactionsEnabled(bool) {
  return absl::FailedPreconditionError("no active session");
}
absl::Status MediaSession::SendReaction(const communication::meetings::reactions::Reaction&) {
  return absl::FailedPreconditionError("no active session");
}
void MediaSession::SendViewerMessage(std::unique_ptr<communication::media::viewer::ViewerChannelFromClient>,
                                     const ViewerCallOptions&, const std::string& request_name,
                                     std::function<void(absl::Status)> callback) {
  RTC_LOG(LS_WARNING) << "No active session for " << request_name << ".";
  if (callback) callback(absl::FailedPreconditionError("no active session"));
}
absl::Status MediaSession::SetK12vSyncEnabled(bool) { return absl::FailedPreconditionError("no active session"); }
absl::Status MediaSession::SendK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate&) {
  return absl::FailedPreconditionError("no active session");
}
void MediaSession::ReportStartInformation(int, int, const StartInformation&, const UtmParameter&, bool) {}
bool MediaSession::ReportEndCause(int) { return false; }
void MediaSession::ReportLogData(const chat::frontend::tolvanes::LogData&, const std::string&) {}
rtc::scoped_refptr<RemoteVideoSourceInterface> MediaSession::GetVideoSourceForSsrc(uint32_t) { return nullptr; }

}  // namespace stennic
