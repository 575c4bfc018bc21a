#pragma once

// The call kit's object for one call of one meeting. It owns the media side,
// the signalling side, the REST transport, the captures, the reporters and
// the diagnostic log session; keeps the call state (0 initial, 1 ready for
// join, 2 joining, 3 connected, 4 disconnected, 5 left); turns the
// signalling side's callbacks into call events on itself; forwards in-call
// requests to the signalling side; and uploads the call's statistics log.
//
// Threading: make it and call it on the main queue. Signalling callbacks
// arrive on the signalling thread (a few on the main queue, see
// BOJTolvaneSignaling.h); their events are published from the thread they
// arrive on and reach subscribers on the subscribers' queues. The state and
// ids are guarded by one mutex, never held while calling out.
// Ownership: the meeting owns the call. Between the disconnect and didLeave
// the call keeps itself alive. The token provider is held weakly; blocks
// that outlive a request hold the call weakly.
// Errors: a join failure is published as BOJTolvaneCallJoinErrorEvent; log
// upload failures are logged and reported (impression 3511), not retried.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "communication/stennic/api/connect_meeting.h"
#include "communication/stennic/api/media_session_interface.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/storage/UserDefaults.h"
#include "tolvaneskit/Call/BOJCallReporters.h"
#include "tolvaneskit/Call/BOJCaptures.h"
#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"
#include "tolvaneskit/Call/BOJTolvaneCalling.h"
#include "tolvaneskit/Call/Object/Signaling/BOJCallSignaling.h"
#include "tolvaneskit/Services/BramwispManagerService/BOJBramwispManager.h"
#include "tolvaneskit/Signaling/Rest/BOJTolvaneLoksetClient.h"

class BOJImpressionReporter;
class BOJJoinLatencyMarkReporterImpl;
class BOJKvozMarkReporter;
class BOJLogIDProviderImpl;
class BOJLoggingManager;
class BOJPowerStateManager;
namespace chat::frontend::tolvanes {
class TolvaneMessage;
}
namespace platform::device {
class PowerSource;
}

// Call states.
enum class BOJTolvaneCallState : uint64_t {
  kInitial = 0,
  kReadyForJoin = 1,
  kJoining = 2,
  kConnected = 3,
  kDisconnected = 4,
  kLeft = 5,
};

// The audio capture a call makes when none is handed in: a mute switch (the
// microphone comes with the capture kit).
class BOJCallAudioCapture : public BOJAudioCapture {
 public:
  bool muted() const override { return muted_; }
  void setMuted(bool muted) override { muted_ = muted; }

 private:
  bool muted_ = false;
};

// What the call is built with besides the call information. Everything has
// a production default.
struct BOJTolvaneCallCollaborators {
  // Null: the process's shared signalling thread.
  BOJSharedSignalingThread* signalingThread = nullptr;
  // Empty: the media library's session factory and meeting binding (the
  // binding leaves sessions made elsewhere unbound, logged).
  stennic::MediaSessionFactory mediaSessionFactory;
  stennic::ConnectMeetingFunction connectMeeting;
  std::function<std::unique_ptr<stennic::CurrentSpeakerMonitor>(stennic::MediaSessionInterface* session)>
      currentSpeakerMonitorFactory;
  // Null: BOJBramwispManagerFactory::defaultFactory().
  std::shared_ptr<BOJBramwispManagerFactory> bramwispManagerFactory;
  // Null: the kit's "statisticsQueue".
  platform::dispatch::QueuePtr statisticsQueue;
  BOJLoksetTransportOptions loksetTransportOptions;
  // The media side lists only 127.0.0.1; also when the REST base URL is there.
  bool loopbackOnly = false;
  // STUN hosts of the media side's port allocators (a setting; none by default).
  std::vector<std::string> stunHosts;
  // Null: the real media and signalling sides (BOJMakeCallSignaling).
  BOJCallSignalingMaker makeSignaling;
  // Makes the camera capture (pixel format NV12 when |nv12|); none or null
  // means no camera.
  std::function<std::shared_ptr<BOJVideoCapture>(bool nv12)> makeDeviceVideoCapture;
  // The previous-call record; null: the standard suite.
  platform::storage::UserDefaults::Ptr userDefaults;
  // Null: the signalling side's default and the host's power source.
  std::shared_ptr<BOJNetworkStateManager> networkManager;
  std::shared_ptr<platform::device::PowerSource> powerSource;
  std::optional<std::string> cachesDirectory;
  // Off: no diagnostic log session even with a Tumo id.
  bool diagnosticLogging = true;
};

class BOJTolvaneCallDelegate {
 public:
  virtual ~BOJTolvaneCallDelegate() = default;
  virtual void onTolvaneLogEntryPrepared(chat::logging::TolvaneLogEntry& entry) = 0;
};

class BOJTolvaneCall : public PSObject,
                       public BOJTolvaneCalling,
                       public BOJCallSignalingListener,
                       public BOJBramwispManagerDelegate,
                       public std::enable_shared_from_this<BOJTolvaneCall> {
 public:
  static constexpr int32_t kDefaultLogSource = 50;
  static constexpr int32_t kUploadLogSource = 58;
  static constexpr double kNetworkGoneTimeoutSeconds = 30.0;
  static constexpr char kLogUploadPath[] = "media_sessions/log?alt=proto";

  // Impressions the call reports.
  static constexpr int32_t kImpressionJoinAttempted = 2689;
  static constexpr int32_t kImpressionJoinSuccess = 2690;
  static constexpr int32_t kImpressionJoinFail = 2691;
  static constexpr int32_t kImpressionJoinCancelled = 2907;
  static constexpr int32_t kImpressionStatsUploadFailed = 3511;
  static constexpr int32_t kImpressionStatsUploadSucceeded = 3512;
  static constexpr int32_t kImpressionLeaveRequested = 6925;
  static constexpr int32_t kImpressionAppWillTerminateCleanup = 6943;

  // |markReporter|, |tracer| and the captures may be null (a mark reporter
  // and an audio capture are then made; a camera capture unless the call
  // information asks for manual set-up or a single capture session).
  static std::shared_ptr<BOJTolvaneCall> make(const BOJTolvaneCallInfo& callInfo,
                                              std::shared_ptr<BOJLoksetClientDelegate> loksetClientDelegate,
                                              std::shared_ptr<BOJJoinLatencyMarkReporter> markReporter,
                                              std::shared_ptr<BOJFirstRemoteMediaTracer> tracer,
                                              std::shared_ptr<BOJVideoCapture> videoCapture,
                                              std::shared_ptr<BOJAudioCapture> audioCapture,
                                              int32_t logSource = kDefaultLogSource,
                                              BOJTolvaneCallCollaborators collaborators = {});
  ~BOJTolvaneCall() override;
  BOJTolvaneCall(const BOJTolvaneCall&) = delete;
  BOJTolvaneCall& operator=(const BOJTolvaneCall&) = delete;

  // ---- BOJTolvaneCalling ----
  std::shared_ptr<BOJLoksetClientDelegate> loksetClientDelegate() const override;
  bool isInitialState() const override { return callState() == BOJTolvaneCallState::kInitial; }
  bool isReadyForJoin() const override { return callState() == BOJTolvaneCallState::kReadyForJoin; }
  bool isConnected() const override { return callState() == BOJTolvaneCallState::kConnected; }
  bool isEnded() const override;
  bool wasJoined() const override;
  std::optional<std::string> cloudSessionID() const override;
  std::optional<std::string> tolvaneID() const override;
  int32_t endCause() const override;
  std::optional<int32_t> startupEventCode() const override;

  void setTolvaneCookie(const chat::frontend::tolvanes::SyncMetadata_TolvaneCookie& cookie) override;
  void prepare(int32_t startAction, const com::zintra::wolk::mediaengines::sdk::MeetingId& meetingId) override;
  // A livestream joins without resolve information.
  void join(const BOJTolvaneCallResolveInfo& resolveInfo) override {
    joinWithResolveInfo(isLivestream() ? nullptr : &resolveInfo);
  }
  void joinWithResolveInfo(const BOJTolvaneCallResolveInfo* resolveInfo);
  void leave(int32_t endCause, int32_t startupEventCode) override;
  void forceImmediateTermination() override;
  void uploadLogData(const chat::frontend::tolvanes::LogData& logData, const std::string& cloudSessionID) override;

  void setCaptionsEnabled(bool enabled) override;
  void setCaptionDisplayLanguage(int32_t displayLanguage, int32_t spokenLanguage) override;
  void enableCaptions(int32_t displayLanguage, int32_t spokenLanguage) override;
  void setCloudDenoiserEnabled(bool enabled) override;
  void setMobileDenoiserEnabled(bool enabled, ErrorCompletion completion) override;
  void setCloudBlurRadius(int32_t radius) override;

  std::shared_ptr<BOJAudioCapture> audioCapture() const override { return audioCapture_; }
  std::shared_ptr<BOJVideoCapture> videoCapture() const override { return videoCapture_; }
  void setVideoCapture(std::shared_ptr<BOJVideoCapture> capture) override;
  bool isLowLightModeToggledOn() const override { return lowLightModeToggledOn_; }
  void setLowLightModeToggledOn(bool on) override;
  void createVideoCapture() override;
  void prepareAudioScreenshare() override;
  bool isParticipantMuted(const std::string& participantID, int32_t mediaType) const override;
  bool isVideoCroppable(const std::string& participantID) const override;
  void muteIncomingAudioPlayout(bool mute, SuccessCompletion completion) override;
  void setAudioState(BOJAudioState state, SuccessCompletion completion) override;
  void setReactionsEnabled(bool enabled, ErrorCompletion completion) override;
  void sendReaction(const communication::meetings::reactions::Reaction& reaction, ErrorCompletion completion) override;
  void setK12vSyncEnabled(bool enabled, ErrorCompletion completion) override;
  void sendK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update,
                          ErrorCompletion completion) override;
  void requestVideoLayout(const communication::media::viewer::SetVideoLayoutRequest& request,
                          ErrorCompletion completion) override;

  // ---- State and ids ----
  BOJTolvaneCallState callState() const;
  void setCallState(BOJTolvaneCallState state);
  std::string participantLogID() const;
  bool isLocalParticipantID(const std::string& participantID) const;
  std::optional<std::string> localParticipantID() const;
  std::optional<std::string> loudestRemoteParticipantID() const;
  bool isLivestream() const;
  // The call keeps no participant list.
  std::map<std::string, std::string> participants() const { return {}; }
  BOJTolvaneCallInfo callInfo() const;
  void setCloudSessionID(const std::string& sessionID);
  void setLocalParticipantID(const std::string& participantID);
  void setLoudestRemoteParticipantID(const std::string& participantID);
  void didReceiveTolvaneID(const std::string& tolvaneID);
  void setMeetingSpace(std::string meetingSpaceID, std::string meetingCode);
  void setDelegate(std::weak_ptr<BOJTolvaneCallDelegate> delegate) { delegate_ = std::move(delegate); }

  // The first remote video frame was shown.
  void reportFirstRemoteVideo();

  // ---- Owned parts ----
  std::shared_ptr<BOJTolvaneMedia> media() const;
  const std::shared_ptr<BOJCallSignaling>& signaling() const { return signaling_; }
  const std::shared_ptr<BOJTolvaneLoksetClienting>& loksetClient() const { return loksetClient_; }
  void setLoksetClient(std::shared_ptr<BOJTolvaneLoksetClienting> client) { loksetClient_ = std::move(client); }
  const std::shared_ptr<BOJImpressionReporter>& impressionReporter() const { return impressionReporter_; }
  const std::shared_ptr<BOJLogIDProviderImpl>& logIDProvider() const { return logIDProvider_; }
  const std::shared_ptr<BOJLoggingManager>& loggingManager() const { return loggingManager_; }
  const std::shared_ptr<BOJBramwispManager>& bramwispManager() const { return bramwispManager_; }
  bool isKeptAliveForLeave() const;

  // ---- BOJCallSignalingListener ----
  void didEnterViewerWaitingState() override;
  void didReceiveCloudSessionID(const std::string& sessionID) override { setCloudSessionID(sessionID); }
  void didDisconnect() override;
  void didLeave() override;
  void onConnectivityChanged(bool reachable) override;
  void didUpdateLocalParticipantID(const std::string& localParticipantID) override {
    setLocalParticipantID(localParticipantID);
  }
  void didChangeMuteStateForParticipantID(const std::string& participantID, int32_t mediaType, bool muted) override;
  void didChangeVideoCroppableStateForParticipantID(const std::string& participantID, bool croppable) override;
  void didChangeLocalAudioLevel(std::optional<uint32_t> localLevel,
                                const std::map<std::string, uint32_t>& remoteAudioLevels) override;
  void didChangeLoudestParticipantID(const std::string& participantID) override {
    setLoudestRemoteParticipantID(participantID);
  }
  void didReceivePushNotification(const chat::frontend::tolvanes::PushNotification& push) override;
  void didReceiveViewerResource(
      std::shared_ptr<const communication::media::viewer::ViewerChannelToClient> resource) override;
  void didReceiveCaptionsEvent(const communication::meetings::captions::CaptionsEvent& event) override;
  void didReceiveCaptionsEnabledUpdate(bool enabled) override;
  void didReceiveCaptionsLanguageUpdate(int32_t displayLanguage, int32_t spokenLanguage,
                                        bool captionsEnabled) override;
  void didReceiveCloudDenoiserEnabledStateUpdate(int32_t state) override;
  void didReceiveReactions(const communication::meetings::reactions::ReactionPushNotification& push) override;
  void didReceiveK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update) override;
  void didReceiveCloudBlurStateChange(int32_t state, int32_t radius) override;
  void didReceiveLocalDownstreamAvailabilityChange(bool available) override;
  void didChangeUpstreamResolution(int width, int height) override;
  // Not among the signalling side's callbacks yet.
  void didReceiveRemoteAudioMuteRequest(const std::string& sourceParticipantID);
  void didReceiveClientData(std::vector<uint8_t> data, const std::string& sender);
  void didReceiveTolvaneMessage(std::shared_ptr<const chat::frontend::tolvanes::TolvaneMessage> message);

  // ---- BOJBramwispManagerDelegate ----
  void onTolvaneLogEntryPrepared(chat::logging::TolvaneLogEntry& entry) override;

 private:
  BOJTolvaneCall(const BOJTolvaneCallInfo& callInfo, std::shared_ptr<BOJLoksetClientDelegate> loksetClientDelegate,
                 std::shared_ptr<BOJFirstRemoteMediaTracer> tracer, int32_t logSource,
                 BOJTolvaneCallCollaborators collaborators);
  void setUp(std::shared_ptr<BOJJoinLatencyMarkReporter> markReporter, std::shared_ptr<BOJVideoCapture> videoCapture,
             std::shared_ptr<BOJAudioCapture> audioCapture);
  void handleJoinResult(bool success, const std::optional<Error>& error);
  void finishDisconnect();
  template <class E, class... Args>
  void publish(Args&&... args);
  void reportImpression(int32_t impression);
  void reportImpressionWithText(int32_t impression, const std::string& text);
  void reportImpressionWithNumber(int32_t impression, int32_t number);
  void uploadLogToSupportServer(const chat::frontend::tolvanes::LogData& logData, const std::string& sessionID);
  void uploadLogToKvoz(const chat::frontend::tolvanes::LogData& logData, const std::string& sessionID);
  std::shared_ptr<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions> videoCallOptions() const;
  void startThreadInfoLogging();
  void stopThreadInfoLogging();

  BOJTolvaneCallCollaborators collaborators_;
  BOJSharedSignalingThread& signalingThread_;
  const std::weak_ptr<BOJLoksetClientDelegate> loksetClientDelegate_;
  const std::shared_ptr<BOJFirstRemoteMediaTracer> tracer_;
  const int32_t logSource_;
  const bool singleCaptureSessionEnabled_;
  platform::dispatch::QueuePtr statisticsQueue_;

  std::shared_ptr<BOJLogIDProviderImpl> logIDProvider_;
  std::shared_ptr<BOJLoggingManager> loggingManager_;
  std::shared_ptr<BOJBramwispManager> bramwispManager_;
  std::shared_ptr<BOJImpressionReporter> impressionReporter_;
  std::shared_ptr<BOJVideoCapture> videoCapture_;
  std::shared_ptr<BOJAudioCapture> audioCapture_;
  std::shared_ptr<BOJTolvaneLoksetClienting> loksetClient_;
  std::shared_ptr<BOJJoinLatencyMarkReporter> markReporter_;
  std::shared_ptr<BOJPowerStateManager> powerStateManager_;
  std::shared_ptr<BOJCallSignaling> signaling_;
  std::shared_ptr<void> loggingIDSource_;
  std::weak_ptr<BOJTolvaneCallDelegate> delegate_;
  bool lowLightModeToggledOn_ = false;
  uint64_t threadInfoTimerGeneration_ = 0;
  std::shared_ptr<std::function<void()>> threadInfoTick_;
  bool threadInfoTimerRunning_ = false;

  // Guards what the signalling thread and the main queue both touch.
  mutable std::mutex mutex_;
  BOJTolvaneCallInfo callInfo_;
  BOJTolvaneCallState callState_ = BOJTolvaneCallState::kInitial;
  bool isLivestream_ = false;
  std::optional<platform::dispatch::TimePoint> startTime_;
  std::optional<std::string> cloudSessionID_;
  std::optional<std::string> tolvaneID_;
  std::optional<std::string> localParticipantID_;
  std::optional<std::string> loudestRemoteParticipantID_;
  std::optional<std::string> meetingSpaceID_;
  std::optional<std::string> meetingCode_;
  std::shared_ptr<BOJTolvaneCall> disconnectKeepAlive_;
};
