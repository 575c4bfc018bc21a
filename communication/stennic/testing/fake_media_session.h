#pragma once

// A behavioural stand-in for the media library's session, speaker monitor
// and sources, for kit tests. The session walks INITIALIZED -> CONNECTING ->
// CONNECTED -> DISCONNECTED like the real one: a meeting session finishes
// connecting only once ConnectMeeting has bound it to the meeting (in
// either order), a viewer session without that. It ignores operations once
// disconnected (logging "Ignoring <op>; session is disconnected."), and
// records every operation it is asked for.
// Threading: like the real session, use it on the signalling queue given at
// construction; CONNECTED and a disconnect of a connected session arrive as
// tasks posted there. The emit/add/remove helpers fire signals inline: call
// them from a task on that queue.

#include <api/scoped_refptr.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "communication/stennic/api/connect_meeting.h"
#include "communication/stennic/api/current_speaker_monitor.h"
#include "communication/stennic/api/media_session_interface.h"

namespace webrtc {
class TaskQueueBase;
}

namespace stennic::testing {

class FakeRemoteAudioSource : public RemoteAudioSourceInterface {
 public:
  explicit FakeRemoteAudioSource(std::string endpoint_id) : endpoint_id_(std::move(endpoint_id)) {}
  bool is_local() const override { return false; }
  MediaType media_type() const override { return MediaType::kAudio; }
  bool muted() const override { return muted_; }
  std::string endpoint_id() const override { return endpoint_id_; }
  rtc::scoped_refptr<MediaSourceInterface> media_source() override;
  float audio_level() const override { return audio_level_; }

  // Store and signal.
  void setMuted(bool muted);
  void setAudioLevel(float level) { audio_level_ = level; }

 private:
  std::string endpoint_id_;
  bool muted_ = false;
  float audio_level_ = 0;
};

class FakeRemoteVideoSource : public RemoteVideoSourceInterface {
 public:
  FakeRemoteVideoSource(std::string endpoint_id, std::string participant_id)
      : endpoint_id_(std::move(endpoint_id)), participant_id_(std::move(participant_id)) {}
  bool is_local() const override { return false; }
  MediaType media_type() const override { return MediaType::kVideo; }
  bool muted() const override { return muted_; }
  std::string endpoint_id() const override { return endpoint_id_; }
  rtc::scoped_refptr<MediaSourceInterface> media_source() override;
  bool is_croppable() const override { return croppable_; }
  std::string participant_id() const override { return participant_id_; }

  // Store and signal.
  void setMuted(bool muted);
  void setCroppable(bool croppable);

 private:
  std::string endpoint_id_;
  std::string participant_id_;
  bool muted_ = false;
  bool croppable_ = true;
};

class FakeLocalAudioSource : public LocalAudioSourceInterface {
 public:
  bool is_local() const override { return true; }
  MediaType media_type() const override { return MediaType::kAudio; }
  bool muted() const override { return muted_; }
  std::string endpoint_id() const override { return {}; }
  rtc::scoped_refptr<MediaSourceInterface> media_source() override;
  void set_muted(bool muted) override;
  float audio_level() const override { return 0; }

 private:
  bool muted_ = false;
};

class FakeLocalVideoSource : public LocalVideoSourceInterface {
 public:
  bool is_local() const override { return true; }
  MediaType media_type() const override { return MediaType::kVideo; }
  bool muted() const override { return muted_; }
  std::string endpoint_id() const override { return {}; }
  rtc::scoped_refptr<MediaSourceInterface> media_source() override;
  bool is_croppable() const override { return true; }
  void set_muted(bool muted) override;
  void set_video_track_source(webrtc::VideoTrackSourceInterface* source) override { track_source_ = source; }
  void UpdateScreencastState() override { ++screencast_updates_; }

  webrtc::VideoTrackSourceInterface* trackSource() const { return track_source_; }
  int screencastUpdates() const { return screencast_updates_; }
  // Signals a remote request for this source's video.
  void requestStream(const StreamRequest& request);

 private:
  bool muted_ = false;
  webrtc::VideoTrackSourceInterface* track_source_ = nullptr;
  int screencast_updates_ = 0;
};

class FakeMediaSession : public MediaSessionInterface {
 public:
  // |signaling| (not owned) is the queue the session lives on.
  explicit FakeMediaSession(webrtc::TaskQueueBase* signaling);
  ~FakeMediaSession() override;

  MediaState media_state() const override { return state_; }
  void Connect(const MeetingId& meeting_id) override;
  void Disconnect() override;
  rtc::scoped_refptr<LocalVideoSourceInterface> CreateLocalVideoSource() override;
  void AddLocalVideoSource(rtc::scoped_refptr<LocalVideoSourceInterface> source) override;
  std::vector<rtc::scoped_refptr<LocalVideoSourceInterface>> local_video_sources() const override {
    return local_video_;
  }
  rtc::scoped_refptr<LocalAudioSourceInterface> local_audio_source() const override { return local_audio_; }
  SourceSet<RemoteVideoSourceInterface> RemoteVideoSourcesForEndpoint(const std::string& endpoint_id) const override;
  SourceSet<RemoteAudioSourceInterface> RemoteAudioSourcesForEndpoint(const std::string& endpoint_id) const override;
  void BeginVideoRequestGroup() override;
  void EndVideoRequestGroup() override;
  void set_audio_state(AudioState state) override;
  void SetCaptionsEnabled(bool enabled) override;
  void SetCaptionsLanguage(CaptionSupportedLanguage display, CaptionSupportedLanguage spoken) override;
  void EnableCaptionsWithLanguage(CaptionSupportedLanguage display, CaptionSupportedLanguage spoken) override;
  void SetCloudDenoiserEnabled(bool enabled) override;
  absl::Status SetMobileDenoiserEnabled(bool enabled) override;
  void SetCloudBlurRadius(int radius) override;
  void UpdateCaptureResolution(int width, int height) override;
  void SetTolvaneCookie(const chat::frontend::tolvanes::SyncMetadata_TolvaneCookie& cookie) override;
  absl::Status SetReactionsEnabled(bool enabled) override;
  absl::Status SendReaction(const communication::meetings::reactions::Reaction& reaction) override;
  void SendViewerMessage(std::unique_ptr<communication::media::viewer::ViewerChannelFromClient> message,
                         const ViewerCallOptions& options, const std::string& request_name,
                         std::function<void(absl::Status)> callback) override;
  absl::Status SetK12vSyncEnabled(bool enabled) override;
  absl::Status SendK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update) override;
  void ReportStartInformation(int start_action, int startup_event_code, const StartInformation& info,
                              const UtmParameter& utm, bool is_companion) override;
  // Like the real one: refused until the session has connected.
  bool ReportEndCause(int end_cause) override;
  void ReportLogData(const chat::frontend::tolvanes::LogData& log_data, const std::string& session_id) override;

  // Every accepted operation, as "Name" or "Name(args)", in call order.
  const std::vector<std::string>& calls() const { return calls_; }
  // The "Ignoring ..." lines of refused operations.
  const std::vector<std::string>& ignored() const { return ignored_; }
  // Whether Connect leads to CONNECTED (else DISCONNECTED with |reason|).
  // The outcome arrives after Connect and, unless a viewer, ConnectMeeting.
  void setConnectOutcome(bool succeeds, MediaStateChangeReason reason = com::zintra::wolk::mediaengines::sdk::REJECTED);
  void setLocalAudioSource(rtc::scoped_refptr<LocalAudioSourceInterface> source) { local_audio_ = std::move(source); }
  // The backend dropped the call.
  void disconnectFromServer(MediaStateChangeReason reason);
  void setMediaSessionId(const std::string& id);
  // A viewer (livestream) session connects without ConnectMeeting. The
  // factory sets it from the options' viewer mode (see viewerMode).
  void setViewer(bool viewer) { viewer_ = viewer; }
  static bool viewerMode(const VideoCallOptions& options);
  bool isViewer() const { return viewer_; }

  // Remote sources come and go, with their change signal.
  void addRemoteVideoSource(rtc::scoped_refptr<RemoteVideoSourceInterface> source);
  void removeRemoteVideoSource(rtc::scoped_refptr<RemoteVideoSourceInterface> source);
  void addRemoteAudioSource(rtc::scoped_refptr<RemoteAudioSourceInterface> source);
  void removeRemoteAudioSource(rtc::scoped_refptr<RemoteAudioSourceInterface> source);
  const SourceSet<RemoteVideoSourceInterface>& remoteVideoSources() const { return remote_video_; }
  const SourceSet<RemoteAudioSourceInterface>& remoteAudioSources() const { return remote_audio_; }

  // Stands in for the media library's ConnectMeeting: records
  // "ConnectMeeting(tolvane id,local participant id,space id,meeting code)"
  // on the session it is given, which must be a FakeMediaSession.
  static ConnectMeetingFunction connectMeetingFunction();
  // A session factory making fakes on |signaling|; |made| (optional) sees
  // each new session.
  static MediaSessionFactory factory(webrtc::TaskQueueBase* signaling,
                                     std::function<void(FakeMediaSession*)> made = nullptr);

 private:
  // False (and logs) when the session is disconnected.
  bool accept(const char* op);
  void record(std::string call) { calls_.push_back(std::move(call)); }
  void changeState(MediaState state, MediaStateChangeReason reason);
  void postToSignaling(std::function<void()> task);
  // Posts the connect outcome once Connect ran and, unless a viewer,
  // ConnectMeeting too.
  void maybeFinishConnect();

  webrtc::TaskQueueBase* signaling_;
  std::shared_ptr<bool> alive_;
  MediaState state_;
  bool connect_succeeds_ = true;
  bool viewer_ = false;
  bool meeting_bound_ = false;
  bool connect_outcome_posted_ = false;
  MediaStateChangeReason connect_failure_;
  std::vector<rtc::scoped_refptr<LocalVideoSourceInterface>> local_video_;
  rtc::scoped_refptr<LocalAudioSourceInterface> local_audio_;
  SourceSet<RemoteVideoSourceInterface> remote_video_;
  SourceSet<RemoteAudioSourceInterface> remote_audio_;
  bool started_ = false;
  bool reactions_enabled_ = false;
  bool k12v_sync_enabled_ = false;
  std::vector<std::string> calls_;
  std::vector<std::string> ignored_;
};

// A speaker monitor whose speaker the test names.
class FakeCurrentSpeakerMonitor : public CurrentSpeakerMonitor {
 public:
  void setCurrentSpeaker(const rtc::scoped_refptr<RemoteAudioSourceInterface>& speaker) {
    SignalCurrentSpeakerChanged(speaker);
  }
};

}  // namespace stennic::testing
