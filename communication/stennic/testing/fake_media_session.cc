#include "communication/stennic/testing/fake_media_session.h"

#include <api/make_ref_counted.h>
#include <api/task_queue/task_queue_base.h>
#include <rtc_base/logging.h>

#include "protos/wire/call_log.pb.h"
#include "protos/wire/chat/frontend/tolvanes/log_data.pb.h"
#include "protos/wire/chat/frontend/tolvanes/sync_metadata.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic::testing {

namespace sdk = com::zintra::wolk::mediaengines::sdk;

rtc::scoped_refptr<MediaSourceInterface> FakeRemoteAudioSource::media_source() {
  return rtc::scoped_refptr<MediaSourceInterface>(this);
}
void FakeRemoteAudioSource::setMuted(bool muted) {
  muted_ = muted;
  SignalMuteStateChanged(this, muted);
}

rtc::scoped_refptr<MediaSourceInterface> FakeRemoteVideoSource::media_source() {
  return rtc::scoped_refptr<MediaSourceInterface>(this);
}
void FakeRemoteVideoSource::setMuted(bool muted) {
  muted_ = muted;
  SignalMuteStateChanged(this, muted);
}
void FakeRemoteVideoSource::setCroppable(bool croppable) {
  croppable_ = croppable;
  SignalIsCroppableChanged(this, croppable);
}

rtc::scoped_refptr<MediaSourceInterface> FakeLocalAudioSource::media_source() {
  return rtc::scoped_refptr<MediaSourceInterface>(this);
}
void FakeLocalAudioSource::set_muted(bool muted) {
  muted_ = muted;
  SignalMuteStateChanged(this, muted);
}

rtc::scoped_refptr<MediaSourceInterface> FakeLocalVideoSource::media_source() {
  return rtc::scoped_refptr<MediaSourceInterface>(this);
}
void FakeLocalVideoSource::set_muted(bool muted) {
  muted_ = muted;
  SignalMuteStateChanged(this, muted);
}
void FakeLocalVideoSource::requestStream(const StreamRequest& request) {
  SignalStreamRequestChanged(rtc::scoped_refptr<LocalVideoSourceInterface>(this), request);
}

FakeMediaSession::FakeMediaSession(webrtc::TaskQueueBase* signaling)
    : signaling_(signaling),
      alive_(std::make_shared<bool>(true)),
      state_(sdk::INITIALIZED),
      connect_failure_(sdk::REJECTED) {}

FakeMediaSession::~FakeMediaSession() = default;

bool FakeMediaSession::accept(const char* op) {
  if (state_ != sdk::DISCONNECTED) return true;
  std::string line = std::string("Ignoring ") + op + "; session is disconnected.";
  RTC_LOG(LS_WARNING) << line;
  ignored_.push_back(std::move(line));
  return false;
}

void FakeMediaSession::changeState(MediaState state, MediaStateChangeReason reason) {
  state_ = state;
  SignalMediaStateChanged(state, reason);
}

void FakeMediaSession::postToSignaling(std::function<void()> task) {
  signaling_->PostTask([alive = std::weak_ptr<bool>(alive_), task = std::move(task)] {
    if (alive.lock()) task();
  });
}

void FakeMediaSession::setConnectOutcome(bool succeeds, MediaStateChangeReason reason) {
  connect_succeeds_ = succeeds;
  connect_failure_ = reason;
}

void FakeMediaSession::Connect(const MeetingId& meeting_id) {
  if (!accept("Connect")) return;
  if (state_ != sdk::INITIALIZED) {
    RTC_LOG(LS_WARNING) << "Connect ignored: the session is not INITIALIZED.";
    return;
  }
  record("Connect");
  changeState(sdk::CONNECTING, sdk::MEDIA_STATE_CHANGE_REASON_UNSPECIFIED);
  maybeFinishConnect();
}

void FakeMediaSession::maybeFinishConnect() {
  if (state_ != sdk::CONNECTING || connect_outcome_posted_ || !(viewer_ || meeting_bound_)) return;
  connect_outcome_posted_ = true;
  postToSignaling([this] {
    if (state_ != sdk::CONNECTING) return;  // Disconnected meanwhile.
    if (connect_succeeds_) {
      started_ = true;
      changeState(sdk::CONNECTED, sdk::MEDIA_STATE_CHANGE_REASON_UNSPECIFIED);
    } else {
      changeState(sdk::DISCONNECTED, connect_failure_);
    }
  });
}

void FakeMediaSession::Disconnect() {
  if (!accept("Disconnect")) return;
  record("Disconnect");
  if (state_ == sdk::INITIALIZED) {
    changeState(sdk::DISCONNECTED, sdk::USER_REQUEST);
    return;
  }
  // With a cloud connection the disconnect completes asynchronously.
  postToSignaling([this] {
    if (state_ != sdk::DISCONNECTED) changeState(sdk::DISCONNECTED, sdk::USER_REQUEST);
  });
}

void FakeMediaSession::disconnectFromServer(MediaStateChangeReason reason) {
  if (state_ != sdk::DISCONNECTED) changeState(sdk::DISCONNECTED, reason);
}

void FakeMediaSession::setMediaSessionId(const std::string& id) { SignalMediaSessionIdChanged(id); }

rtc::scoped_refptr<LocalVideoSourceInterface> FakeMediaSession::CreateLocalVideoSource() {
  if (!accept("CreateLocalVideoSource")) return nullptr;
  record("CreateLocalVideoSource");
  return rtc::make_ref_counted<FakeLocalVideoSource>();
}

void FakeMediaSession::AddLocalVideoSource(rtc::scoped_refptr<LocalVideoSourceInterface> source) {
  if (!accept("AddLocalVideoSource")) return;
  record("AddLocalVideoSource");
  if (source) local_video_.push_back(std::move(source));
}

SourceSet<RemoteVideoSourceInterface> FakeMediaSession::RemoteVideoSourcesForEndpoint(
    const std::string& endpoint_id) const {
  SourceSet<RemoteVideoSourceInterface> out;
  for (const auto& s : remote_video_) {
    if (s->endpoint_id() == endpoint_id) out.insert(s);
  }
  return out;
}

SourceSet<RemoteAudioSourceInterface> FakeMediaSession::RemoteAudioSourcesForEndpoint(
    const std::string& endpoint_id) const {
  SourceSet<RemoteAudioSourceInterface> out;
  for (const auto& s : remote_audio_) {
    if (s->endpoint_id() == endpoint_id) out.insert(s);
  }
  return out;
}

void FakeMediaSession::BeginVideoRequestGroup() {
  if (accept("BeginVideoRequestGroup")) record("BeginVideoRequestGroup");
}
void FakeMediaSession::EndVideoRequestGroup() {
  if (accept("EndVideoRequestGroup")) record("EndVideoRequestGroup");
}
void FakeMediaSession::set_audio_state(AudioState state) {
  if (accept("set_audio_state")) record("set_audio_state(" + std::to_string(static_cast<int>(state)) + ")");
}
void FakeMediaSession::SetCaptionsEnabled(bool enabled) {
  if (accept("SetCaptionsEnabled")) record(std::string("SetCaptionsEnabled(") + (enabled ? "1" : "0") + ")");
}
void FakeMediaSession::SetCaptionsLanguage(CaptionSupportedLanguage display, CaptionSupportedLanguage spoken) {
  if (accept("SetCaptionsLanguage")) {
    record("SetCaptionsLanguage(" + std::to_string(display) + "," + std::to_string(spoken) + ")");
  }
}
void FakeMediaSession::EnableCaptionsWithLanguage(CaptionSupportedLanguage display, CaptionSupportedLanguage spoken) {
  if (accept("EnableCaptionsWithLanguage")) {
    record("EnableCaptionsWithLanguage(" + std::to_string(display) + "," + std::to_string(spoken) + ")");
  }
}
void FakeMediaSession::SetCloudDenoiserEnabled(bool enabled) {
  if (accept("SetCloudDenoiserEnabled")) {
    record(std::string("SetCloudDenoiserEnabled(") + (enabled ? "1" : "0") + ")");
  }
}
absl::Status FakeMediaSession::SetMobileDenoiserEnabled(bool enabled) {
  if (!accept("SetMobileDenoiserEnabled")) return absl::InternalError("MediaState is DISCONNECTED");
  record(std::string("SetMobileDenoiserEnabled(") + (enabled ? "1" : "0") + ")");
  return absl::OkStatus();
}
void FakeMediaSession::SetCloudBlurRadius(int radius) {
  if (accept("SetCloudBlurRadius")) record("SetCloudBlurRadius(" + std::to_string(radius) + ")");
}
void FakeMediaSession::UpdateCaptureResolution(int width, int height) {
  if (accept("UpdateCaptureResolution")) {
    record("UpdateCaptureResolution(" + std::to_string(width) + "x" + std::to_string(height) + ")");
  }
}
void FakeMediaSession::SetTolvaneCookie(const chat::frontend::tolvanes::SyncMetadata_TolvaneCookie& cookie) {
  // Not guarded: the cookie outlives the connection.
  record("SetTolvaneCookie(" + std::to_string(cookie.timestamp()) + ")");
}
absl::Status FakeMediaSession::SetReactionsEnabled(bool enabled) {
  if (!accept("SetReactionsEnabled")) return absl::FailedPreconditionError("session is disconnected");
  record(std::string("SetReactionsEnabled(") + (enabled ? "1" : "0") + ")");
  reactions_enabled_ = enabled;
  return absl::OkStatus();
}
absl::Status FakeMediaSession::SendReaction(const communication::meetings::reactions::Reaction&) {
  if (!accept("SendReaction")) return absl::FailedPreconditionError("session is disconnected");
  if (!reactions_enabled_) return absl::FailedPreconditionError("reactions are not enabled");
  record("SendReaction");
  return absl::OkStatus();
}
void FakeMediaSession::SendViewerMessage(std::unique_ptr<communication::media::viewer::ViewerChannelFromClient>,
                                         const ViewerCallOptions&, const std::string& request_name,
                                         std::function<void(absl::Status)> callback) {
  if (!accept("SendViewerMessage")) {
    if (callback) callback(absl::FailedPreconditionError("session is disconnected"));
    return;
  }
  record("SendViewerMessage(" + request_name + ")");
  if (callback) {
    postToSignaling([callback = std::move(callback)] { callback(absl::OkStatus()); });
  }
}
absl::Status FakeMediaSession::SetK12vSyncEnabled(bool enabled) {
  if (!accept("SetK12vSyncEnabled")) return absl::FailedPreconditionError("session is disconnected");
  record(std::string("SetK12vSyncEnabled(") + (enabled ? "1" : "0") + ")");
  k12v_sync_enabled_ = enabled;
  return absl::OkStatus();
}
absl::Status FakeMediaSession::SendK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate&) {
  if (!accept("SendK12vSyncUpdate")) return absl::FailedPreconditionError("session is disconnected");
  if (!k12v_sync_enabled_) return absl::FailedPreconditionError("co-activity sync is not enabled");
  record("SendK12vSyncUpdate");
  return absl::OkStatus();
}

void FakeMediaSession::ReportStartInformation(int start_action, int startup_event_code, const StartInformation&,
                                              const UtmParameter&, bool is_companion) {
  record("ReportStartInformation(" + std::to_string(start_action) + "," + std::to_string(startup_event_code) + "," +
         (is_companion ? "1" : "0") + ")");
}

bool FakeMediaSession::ReportEndCause(int end_cause) {
  if (!started_) {
    RTC_LOG(LS_WARNING) << "Failed to report end_cause; the call never started.";
    return false;
  }
  record("ReportEndCause(" + std::to_string(end_cause) + ")");
  return true;
}

void FakeMediaSession::ReportLogData(const chat::frontend::tolvanes::LogData&, const std::string& session_id) {
  record("ReportLogData(" + session_id + ")");
}

void FakeMediaSession::addRemoteVideoSource(rtc::scoped_refptr<RemoteVideoSourceInterface> source) {
  SourceChangeHint<RemoteVideoSourceInterface> hint;
  hint.added.insert(source);
  remote_video_.insert(std::move(source));
  SignalRemoteVideoSourcesChanged(hint);
}
void FakeMediaSession::removeRemoteVideoSource(rtc::scoped_refptr<RemoteVideoSourceInterface> source) {
  SourceChangeHint<RemoteVideoSourceInterface> hint;
  if (remote_video_.erase(source) == 0) return;
  hint.removed.insert(std::move(source));
  SignalRemoteVideoSourcesChanged(hint);
}
void FakeMediaSession::addRemoteAudioSource(rtc::scoped_refptr<RemoteAudioSourceInterface> source) {
  SourceChangeHint<RemoteAudioSourceInterface> hint;
  hint.added.insert(source);
  remote_audio_.insert(std::move(source));
  SignalRemoteAudioSourcesChanged(hint);
}
void FakeMediaSession::removeRemoteAudioSource(rtc::scoped_refptr<RemoteAudioSourceInterface> source) {
  SourceChangeHint<RemoteAudioSourceInterface> hint;
  if (remote_audio_.erase(source) == 0) return;
  hint.removed.insert(std::move(source));
  SignalRemoteAudioSourcesChanged(hint);
}

ConnectMeetingFunction FakeMediaSession::connectMeetingFunction() {
  return [](MediaSessionInterface* session, const ConnectMeetingParams& params) {
    auto* fake = dynamic_cast<FakeMediaSession*>(session);
    if (!fake || !fake->accept("ConnectMeeting")) return;
    fake->record("ConnectMeeting(" + params.tolvane_id + "," + params.local_participant_id + "," +
                 params.meeting_space_id + "," + params.meeting_code + ")");
    fake->meeting_bound_ = true;
    fake->maybeFinishConnect();
  };
}

bool FakeMediaSession::viewerMode(const VideoCallOptions& options) {
  return options.viewer_config().enable_viewer_mode() || options.viewer_config().enable_viewer_mode_bots();
}

MediaSessionFactory FakeMediaSession::factory(webrtc::TaskQueueBase* signaling,
                                              std::function<void(FakeMediaSession*)> made) {
  return [signaling, made = std::move(made)](const VideoCallOptions& options, PlatformHelperInterface*,
                                             const KvozClientInfo&, const std::optional<std::string>&) {
    auto session = std::make_unique<FakeMediaSession>(signaling);
    session->setViewer(viewerMode(options));
    if (made) made(session.get());
    return std::unique_ptr<MediaSessionInterface>(std::move(session));
  };
}

}  // namespace stennic::testing
