#pragma once

// The root object of one call in the app layer: it drives the call's meeting
// through pre-join, join and leave, turns the meeting's events into the
// call's status and the call-context events, keeps the pre-join knocking
// state, the call's dates, a background task while the call is being set up,
// the denoiser choice, the streaming acknowledgements and the ring invites.
// Made only by the call-context service, which becomes its delegate.
// Threading: main queue.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Common/ScreenCaptureManager/ScreenCaptureManager.h"
#include "orvandakit/Services/CallContextService/CallContext.h"
#include "orvandakit/Services/CallContextService/CallExperiments.h"
#include "orvandakit/Services/CallContextService/Implementation/AudioTracker.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextNeighbours.h"
#include "orvandakit/Services/CallContextService/Implementation/CallLeaveReasons.h"
#include "orvandakit/Services/CallContextService/LocalParticipantAudioMonitor.h"
#include "orvandakit/Services/InCall/CallState.h"
#include "orvandakit/VoskKitShim/API/Meeting.h"
#include "platform/storage/NotificationCenter.h"
#include "voskkit/Values/WDFMeetingDelegate.h"

class CallIDManager;
class ImpressionReporter;
class TimerService;
class BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent;
class WDFMeetingJoinedEvent;
class WDFMeetingJoinedGreenroomEvent;
class WDFMeetingLeftEvent;

// Everything a context is made with. Only the meeting and the call state are
// required; any other service may be null, and what needs it is skipped.
struct CallContextImplDeps {
  EUKAccountIDRef accountID;
  TUOCallIDRef callID;
  std::shared_ptr<Meeting> meeting;
  std::shared_ptr<CallState> callState;
  std::shared_ptr<CallIDManager> callIDManager;
  std::shared_ptr<CallExperiments> callExperiments;
  call_context_deps::CallContextFlags flags;
  std::shared_ptr<call_context_deps::AVMuteState> avMuteState;
  std::shared_ptr<call_context_deps::CallParticipants> participants;
  std::shared_ptr<call_context_deps::LocalParticipantPrivileges> privileges;
  std::shared_ptr<call_context_deps::PermissionManager> permissionManager;
  std::shared_ptr<call_context_deps::AudioDenoiserManager> audioDenoiserManager;
  std::shared_ptr<call_context_deps::DenoiserSettings> denoiserSettings;
  std::shared_ptr<call_context_deps::LatencyMarkReporter> joinLatencyMarkReporter;
  std::shared_ptr<call_context_deps::InviteManager> inviteManager;
  std::shared_ptr<call_context_deps::StreamingAckPresenter> streamingAckPresenter;
  std::shared_ptr<call_context_deps::StreamingManager> streamingManager;
  std::shared_ptr<call_context_deps::BackgroundTasks> backgroundTasks;
  std::shared_ptr<LocalParticipantAudioMonitor> localParticipantAudioMonitor;
  std::shared_ptr<ImpressionReporter> impressionReporter;
  std::shared_ptr<TimerService> timerService;
  // Publishes the meeting's space resolutions (its space collection); null:
  // taken from the meeting's collections.
  std::shared_ptr<PSPublisher> meetingSpaceCollection;
  // Reads the platform audio session's category and mode for the tracker.
  AudioTracker::SessionReader audioSessionReader;
  // The dial-in link of the call's meeting space; none when it has no dial-in.
  std::function<std::optional<std::string>()> pstnDialURL;
  // The centre of the application's lifecycle notifications; null means the
  // process's default centre.
  platform::storage::NotificationCenter* notificationCenter = nullptr;
  // Where a guest's display name is kept; none for an account.
  std::function<std::optional<std::string>()> guestDisplayName;
  // Screen sharing: the application's manager and the port the broadcast
  // extension's frames arrive on.
  std::shared_ptr<call_context_deps::CallScreenSharingManager> screenSharingManager;
  std::shared_ptr<TUOSharedIPCManager> sharedIPCManager;
  std::shared_ptr<call_context_deps::CellularNetworkInfo> cellularNetworkInfo;
  // The user's "mute all incoming video" setting; none reads as off.
  std::function<bool()> isMuteAllIncomingVideoSettingEnabled;
};

// The error domain of a declined streaming acknowledgement: code 0 unknown
// (only streams of other kinds were asked), 1 not acknowledged (the user info
// "streamTypes" holds the std::set<int> of stream types: 0 recording,
// 1 broadcast, 2 transcription, 3 public livestream).
inline constexpr char kCallContextErrorDomain[] = "CallContextImpl.Error";

class CallContextImpl final : public CallContext,
                              public WDFMeetingDelegate,
                              public PSObject,
                              public std::enable_shared_from_this<CallContextImpl> {
 public:
  // Subscribes to its meeting and services and takes a background task.
  static std::shared_ptr<CallContextImpl> create(CallContextImplDeps deps);
  ~CallContextImpl() override;

  // ---- CallContext ----
  EUKAccountIDRef accountID() const override { return deps_.accountID; }
  TUOCallIDRef callID() const override { return deps_.callID; }
  const ConferenceIdentifier& conferenceIdentifier() const override { return deps_.callID->metadata().identifier(); }
  CallContextStatus status() const override;
  bool isUsingCaptions() const override { return isUsingCaptions_; }
  void setIsUsingCaptions(bool value) override { isUsingCaptions_ = value; }
  bool shouldPlaySoundOnJoin() const override { return shouldPlaySoundOnJoin_; }
  void setShouldPlaySoundOnJoin(bool value) override { shouldPlaySoundOnJoin_ = value; }
  void leave(uint64_t reason) override;
  MeetingUUID callUUID() const override;
  const std::string& participantLogID() const override { return deps_.callID->metadata().participantLogID(); }
  GreenRoomKnockingState greenRoomKnockingState() const override { return knockingState_; }
  bool isInGreenRoom() const override;
  std::optional<Date> joinedDate() const override { return joinedDate_; }
  std::optional<Date> startDate() const override { return startDate_; }
  const AckedStreams& ackedStreams() const override { return ackedStreams_; }
  bool isJoiningToShareScreen() const override { return isJoiningToShareScreen_; }
  void setIsJoiningToShareScreen(bool value) override { isJoiningToShareScreen_ = value; }
  std::shared_ptr<CallContextDelegate> delegate() const override { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<CallContextDelegate>& delegate) override { delegate_ = delegate; }
  bool wasQueued() const override { return wasQueued_; }
  void setWasQueued(bool value) override { wasQueued_ = value; }
  void join() override;
  void joinGreenroom() override;
  void createMeetingDevice(std::function<void()> completion) override;
  void updateAudioState() override;
  void lonelyMeetingExtended() override;
  DenoiserState denoiserState() const override;
  void setCloudDenoiserEnabled(bool enabled) override;

  // ---- WDFMeetingDelegate ----
  Promise<std::vector<WDFStreamingInfo>> acceptStreamingInfos(std::vector<WDFStreamingInfo> infos) override;
  std::vector<WDFStreamingInfo> unrecognizedStreamingInfos() const override { return unrecognizedStreamingInfos_; }
  void setUnrecognizedStreamingInfos(std::vector<WDFStreamingInfo> infos) override;
  std::optional<std::string> displayName() const override;

  // ---- Denoiser (the context's own override) ----
  void setCloudDenoiserDisabledOverride(DenoiserState::DisabledReason reason);
  void removeCloudDenoiserDisabledOverride();
  std::optional<bool> currentCloudDenoiserState() const { return currentCloudDenoiserState_; }
  bool isDenoiserAvailableDueToMeetingSpaceOwner() const { return isDenoiserAvailableDueToMeetingSpaceOwner_; }
  bool denoiserManuallyEnabled() const { return denoiserManuallyEnabled_; }

  // ---- Screen sharing ----
  // Makes the call's screen-capture manager, replacing any earlier one.
  void startScreenCaptureManager();
  const std::shared_ptr<ScreenCaptureManager>& screenCaptureManager() const { return screenCaptureManager_; }
  void handlePresenterChanged(call_context_deps::Presenter presenter);

  // ---- Ring invites ----
  void sendRingInvites(const std::vector<std::string>& callees);

  // ---- App lifecycle (the platform's lifecycle publisher calls these) ----
  void handleAppDidEnterBackground();
  void handleAppWillEnterForeground();
  void handleMemoryWarning();
  void handleAppWillTerminate();
  // The held background task; 0 for none.
  uint64_t backgroundTask() const { return backgroundTask_; }

  // The knocking state only moves forward; any other write is logged and
  // stored without an event.
  void setGreenRoomKnockingState(GreenRoomKnockingState state);

  const std::shared_ptr<Meeting>& meeting() const { return deps_.meeting; }

 private:
  explicit CallContextImpl(CallContextImplDeps deps);
  void start();

  void setStatus(CallContextStatus status);
  void applyAudioCaptureMute();
  void updateVideoState();
  void applyDenoiser();
  void registerBackgroundTask();
  void observeAppLifecycle();
  void setBackgroundTask(uint64_t identifier);
  void runCallStarted(Date startDate);
  void report(int32_t impression);
  void addMark(int32_t mark);
  void addAction(int32_t action);
  bool isCompanion() const;
  Date now() const;

  void handleMeetingCreated();
  void handleMeetingSpaceResolved();
  void handleMeetingJoinedGreenroom();
  void handleLocalDeviceJoined();
  void handleMeetingJoined();
  void handleMeetingLeft(const WDFMeetingLeftEvent& event);
  void handleParticipantJoined();
  void handleCloudDenoiserState(int32_t state);
  void handleOneTimeDenoiserImpression(int32_t state);
  void handleOwnerDenoiserPrivileges(const ::PrivilegesChangedEvent& event);
  void handlePrivilegesChanges(const ::PrivilegesChangedEvent& event);
  void handleScreenSharingStateChanged(const screen_capture_deps::ScreenSharingStateChangedEvent& event);
  void observeScreenSharing();
  void observeCameraPermission();
  bool hasMultipleActiveCellularServices() const;
  bool isSharingScreenForThisCall() const;
  bool mayPresent() const;

  const CallContextImplDeps deps_;
  AckedStreams ackedStreams_;
  std::shared_ptr<AudioTracker> audioTracker_;
  std::shared_ptr<ScreenCaptureManager> screenCaptureManager_;
  std::weak_ptr<CallContextDelegate> delegate_;
  GreenRoomKnockingState knockingState_ = GreenRoomKnockingState::none;
  std::optional<Date> memoryWarningDate_;
  std::optional<Date> enteredBackgroundDate_;
  uint64_t backgroundTask_ = 0;
  std::optional<Date> joinedDate_;
  std::optional<Date> startDate_;
  std::optional<bool> currentCloudDenoiserState_;
  bool isDenoiserAvailableDueToMeetingSpaceOwner_ = false;
  bool isJoiningToShareScreen_ = false;
  bool isUsingCaptions_ = false;
  bool shouldPlaySoundOnJoin_ = true;
  bool wasQueued_ = false;
  std::vector<WDFStreamingInfo> unrecognizedStreamingInfos_;
  std::optional<DenoiserState::DisabledReason> denoiserAutomaticallyDisabledReason_;
  bool denoiserManuallyEnabled_ = false;
  bool oneTimeDenoiserListenerActive_ = true;
  int ackRequestCount_ = 0;
  std::vector<platform::storage::NotificationObserverToken> lifecycleObservers_;
  // The video capture whose camera-permission answers are passed on.
  std::weak_ptr<BOJVideoCapture> cameraPermissionSource_;
  bool ownerDenoiserHandlerActive_ = false;
  bool ownerDenoiserImpressionListenerActive_ = false;
};

// Fired with each change of the unrecognised streaming infos while the
// acknowledgement fallback is on (the pass-through publisher of the context).
class UnrecognizedStreamingInfosChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(UnrecognizedStreamingInfosChangedEvent, PSEvent)
 public:
  explicit UnrecognizedStreamingInfosChangedEvent(std::vector<WDFStreamingInfo> infos) : infos_(std::move(infos)) {}
  const std::vector<WDFStreamingInfo>& infos() const { return infos_; }

 private:
  const std::vector<WDFStreamingInfo> infos_;
};
