#pragma once

// Recording fakes and a fixture base for the call-context tests.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "orvandakit/Services/CallContextService/CallContextEvents.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextImpl.h"
#include "orvandakit/Services/ImpressionService/ImpressionService.h"
#include "orvandakit/Services/InCall/CallID/CallIDManager.h"
#include "orvandakit/Services/InCall/InCallTestSupport.h"
#include "orvandakit/Services/InCall/testing/InCallFakes.h"
#include "platform/dispatch/MainRunLoop.h"
#include "tolvaneskit/Call/BOJCaptures.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

namespace call_context_test {

using FEKMeetingDevice = zintra::rtc::meetings::v1::MeetingDevice;

class RecordingPresentationHelper : public PresentationHelper {
 public:
  void startPresenting(Completion completion) override {
    calls.push_back("start");
    if (completion) completion(true);
  }
  void stopPresenting(Completion) override { calls.push_back("stop"); }
  std::vector<std::string> calls;
};

class RecordingMeeting : public in_call_testing::FakeMeeting {
 public:
  MeetingDeviceRef localDevice() const override { return device; }
  void join() override { calls.push_back("join"); }
  void joinGreenroom() override { calls.push_back("joinGreenroom"); }
  void joinNewMeeting() override { calls.push_back("joinNewMeeting"); }
  void leave(uint64_t reason) override { leaveReasons.push_back(reason); }
  void forceImmediateTermination() override { calls.push_back("terminate"); }
  void updateJoinInfo(int32_t mode, bool pronouns) override { joinInfo.push_back({mode, pronouns}); }
  Promise<Void> setAudioState(AudioState state) override {
    audioStates.push_back(state);
    return Promise<Void>::resolved();
  }
  void setCloudDenoiserEnabled(bool enabled) override { cloudDenoiser.push_back(enabled); }
  void setMobileDenoiserEnabled(bool enabled) override { mobileDenoiser.push_back(enabled); }
  void setAudioMuted(bool muted) override { audioMuted = muted; }
  std::shared_ptr<BOJFirstRemoteMediaTracer> tracer() const override { return tracerInUse; }
  std::shared_ptr<PresentationHelper> makePresentationHelper() override { return presentation; }
  std::shared_ptr<BOJVideoCapture> videoCapture() const override { return capture; }
  void createVideoCapture() override { capture = captureToCreate; }

  void setDevice(FEKMeetingDevice::JoinState state) {
    auto d = std::make_shared<FEKMeetingDevice>();
    d->set_join_state(state);
    device = d;
  }

  std::shared_ptr<FEKMeetingDevice> device;
  std::vector<std::string> calls;
  std::vector<uint64_t> leaveReasons;
  std::vector<std::pair<int32_t, bool>> joinInfo;
  std::vector<AudioState> audioStates;
  std::vector<bool> cloudDenoiser;
  std::vector<bool> mobileDenoiser;
  std::optional<bool> audioMuted;
  std::shared_ptr<BOJFirstRemoteMediaTracer> tracerInUse;
  std::shared_ptr<BOJVideoCapture> capture;
  std::shared_ptr<BOJVideoCapture> captureToCreate;
  std::shared_ptr<RecordingPresentationHelper> presentation = std::make_shared<RecordingPresentationHelper>();
};

class RecordingImpressions : public ImpressionReporter {
 public:
  void reportImpression(int32_t impression) override { codes.push_back(impression); }
  std::vector<int32_t> codes;
};

class RecordingLatency : public call_context_deps::LatencyMarkReporter {
 public:
  void addMark(int32_t mark) override { marks.push_back(mark); }
  void addAction(int32_t action) override { actions.push_back(action); }
  void setStartTime(CallContext::Date) override { ++startTimes; }
  void sendReport() override { ++reports; }
  std::vector<int32_t> marks;
  std::vector<int32_t> actions;
  int startTimes = 0;
  int reports = 0;
};

class RecordingDelegate : public CallContextDelegate {
 public:
  void callContextDidChangeStatus(CallContext&, CallContextStatus status) override { statuses.push_back(status); }
  AudioState audioStateForCallContext(CallContext&) override { return AudioState::sendAndReceive; }
  std::vector<CallContextStatus> statuses;
};

class FakeParticipants : public call_context_deps::CallParticipants, public PSObject {
 public:
  std::vector<std::string> participantAccountIDs() const override { return ids; }
  int64_t participantsAndViewersCountMax() const override { return maxCount; }
  void refreshLocalParticipant() override {}
  void unsubscribeFromAllPublishers() override {}
  std::vector<std::string> ids;
  int64_t maxCount = 0;
};

class FakePrivileges : public call_context_deps::LocalParticipantPrivileges, public PSObject {
 public:
  bool hasPrivilege(Privilege privilege) const override {
    switch (privilege) {
      case Privilege::canSendAudio: return audio;
      case Privilege::canSendVideo: return true;
      case Privilege::canPresent: return present;
      case Privilege::canSendRingInvites: return ringInvites;
      case Privilege::canUseCloudDenoiser: return cloudDenoiser;
      default: return false;
    }
  }
  std::vector<PrivilegeDisabledReason> disabledReasons(Privilege privilege) const override {
    if (privilege == Privilege::canUseCloudDenoiser && encrypted) return {PrivilegeDisabledReason::encryptedMeeting};
    return {};
  }
  bool ringInvites = true;
  bool present = false;
  bool audio = true;
  bool cloudDenoiser = true;
  bool encrypted = false;
};

class FakeDenoiserManager : public call_context_deps::AudioDenoiserManager {
 public:
  bool useMobileDenoiser() const override { return mobile; }
  bool initialMobileDenoiserState() const override { return initialMobile; }
  void setInitialCloudDenoiserState(std::optional<bool> state) override { initialCloud = state; }
  std::optional<int32_t> denoiserStateImpression() const override { return stateImpression; }
  std::optional<int32_t> mobileDenoiserImpression() const override { return std::nullopt; }
  bool mobile = false;
  bool initialMobile = false;
  std::optional<bool> initialCloud;
  std::optional<int32_t> stateImpression;
};

class FakeDenoiserSettings : public call_context_deps::DenoiserSettings {
 public:
  bool isCloudDenoiserSettingEnabled() const override { return enabled; }
  bool isCloudDenoiserSettingSpecified() const override { return specified; }
  void setCloudDenoiserSettingEnabled(bool value) override {
    enabled = value;
    specified = true;
  }
  std::optional<call_context_deps::CloudDenoiserPolicy> cloudDenoiserPolicy() const override { return policy; }
  bool enabled = false;
  bool specified = false;
  std::optional<call_context_deps::CloudDenoiserPolicy> policy;
};

class FakeBackgroundTasks : public call_context_deps::BackgroundTasks {
 public:
  uint64_t beginBackgroundTask(std::function<void()> onExpiry) override {
    expiration = std::move(onExpiry);
    return ++last;
  }
  void endBackgroundTask(uint64_t id) override { ended.push_back(id); }
  uint64_t last = 0;
  std::vector<uint64_t> ended;
  std::function<void()> expiration;
};

class FakePresenter : public call_context_deps::StreamingAckPresenter {
 public:
  bool isVoiceOverRunning() const override { return voiceOver; }
  void present(const call_context_deps::StreamingAckRequest& request, std::function<void()> acceptHandler,
               std::function<void()> declineHandler) override {
    requests.push_back(request);
    accept = std::move(acceptHandler);
    decline = std::move(declineHandler);
  }
  void dismiss(std::function<void()> completion) override {
    ++dismissals;
    completion();
  }
  bool voiceOver = false;
  int dismissals = 0;
  std::vector<call_context_deps::StreamingAckRequest> requests;
  std::function<void()> accept;
  std::function<void()> decline;
};

// Keeps what the context sets and announces each state change, as the
// application's manager does.
class FakeScreenSharingManager : public call_context_deps::CallScreenSharingManager, public PSObject {
 public:
  ScreenSharingState screenSharingState() const override { return state; }
  void setScreenSharingState(ScreenSharingState newState) override {
    const auto old = state;
    state = newState;
    stateWrites.push_back(newState);
    publishEvent(std::make_shared<screen_capture_deps::ScreenSharingStateChangedEvent>(old, newState));
    platform::dispatch::MainRunLoop::runUntilIdle();
  }
  ScreenSharingEndCause screenSharingEndCause() const override { return cause; }
  void setScreenSharingEndCause(ScreenSharingEndCause newCause) override { cause = newCause; }
  std::string ipcPortName() const override { return "IPCBroadcastPortName"; }
  std::string appGroupName() const override { return "group.test"; }
  bool isExtensionHeartbeatRecent() const override { return true; }
  double heartbeatCheckInterval() const override { return 2.0; }
  void setAudioTargetSampleRate(double) override {}
  screen_capture_deps::ScreenSharingDeviceMemoryClass deviceMemoryClass() const override {
    return screen_capture_deps::ScreenSharingDeviceMemoryClass::high;
  }
  std::optional<MeetingUUID> callUUID() const override { return uuid; }
  bool isScreenSharingEnabled() const override { return enabled; }
  void setScreenSharingEnabled(bool value) override { enabledWrites.push_back(value); enabled = value; }
  bool isAudioScreenSharingAllowed() const override { return audioAllowed; }
  void setAudioScreenSharingAllowed(bool value) override { audioWrites.push_back(value); audioAllowed = value; }
  void setCallInformation(const MeetingUUID& callUUID, bool sharingAllowed, const std::string& name) override {
    uuid = callUUID;
    enabled = sharingAllowed;
    portName = name;
  }
  void resetCallInformation() override {
    uuid.reset();
    ++resets;
  }

  ScreenSharingState state = ScreenSharingState::inactive;
  ScreenSharingEndCause cause = ScreenSharingEndCause::unknown;
  std::optional<MeetingUUID> uuid;
  std::string portName;
  bool enabled = false;
  bool audioAllowed = false;
  std::vector<ScreenSharingState> stateWrites;
  std::vector<bool> enabledWrites;
  std::vector<bool> audioWrites;
  int resets = 0;
};

// A camera capture that announces the user's answer to its permission request.
class PublishingCamera : public BOJVideoCapture, public PSObject {
 public:
  bool muted() const override { return isMuted; }
  void setMuted(bool value) override { isMuted = value; }
  bool isMuted = true;
};

// Camera permission with a settable status; counts the camera changes it
// announces.
class FakeCameraPermissions : public call_context_deps::PermissionManager, public PSObject {
 public:
  int32_t permissionStatus(int32_t resource) const override {
    return resource == call_context_deps::kPermissionResourceCamera ? camera : call_context_deps::kPermissionStatusGranted;
  }
  void requestPermission(int32_t, bool) override {}
  void requestNotificationPermissionIfNeeded() override {}
  int32_t camera = call_context_deps::kPermissionStatusNotDetermined;
};

// A mute state whose camera is chosen on.
class CameraOnMuteState : public call_context_deps::AVMuteState, public PSObject {
 public:
  bool isAudioEnabled() const override { return true; }
  void setIsAudioEnabledByUser(bool) override {}
  bool isVideoUnmutedFromCamera() const override { return true; }
  void setVideoMutedByUser() override {}
  void setHasAudioPrivilege(bool) override {}
  void setHasVideoPrivilege(bool) override {}
  void setCallJoinedDate(std::optional<CallContext::Date>) override {}
  void setIsAnotherCallInPictureInPicture(bool) override {}
  bool isAnotherCallInPictureInPicture() const override { return false; }
  void setIsSharingScreen(bool sharing) override { sharingWrites.push_back(sharing); }
  std::vector<bool> sharingWrites;
};

class FakeCellularNetworkInfo : public call_context_deps::CellularNetworkInfo {
 public:
  int activeCellularServiceCount() const override { return count; }
  int count = 0;
};

class FakeStreamingManager : public call_context_deps::StreamingManager, public PSObject {};

class FakeInviteManager : public call_context_deps::InviteManager, public PSObject {
 public:
  Promise<std::vector<call_context_deps::InviteResponse>> invite(const std::vector<std::string>& callees) override {
    invited.push_back(callees);
    return pending;
  }
  std::vector<std::vector<std::string>> invited;
  Promise<std::vector<call_context_deps::InviteResponse>> pending;
};

class FakeCallIDManager : public CallIDManager {
 public:
  TUOCallIDRef makeCallID(const MeetingUUID& uuid, const ConferenceIdentifier& identifier) override {
    return TUOCallIDImpl::make(CallMetadata(uuid, identifier));
  }
  void removeCallScope(const TUOCallIDRef& callID) override { removed.push_back(callID); }
  std::vector<TUOCallIDRef> removed;
};

// Collects the events a context publishes.
class EventListener : public PSObject {
 public:
  static void listen(const std::shared_ptr<EventListener>& self, CallContext& context) {
    context.addSubscriber<CallJoinedEvent>(self, [](EventListener& l, const CallJoinedEvent& e) {
      l.joined.push_back(e.callStatus());
    });
    context.addSubscriber<CallLeftEvent>(self, [](EventListener& l, const CallLeftEvent& e) {
      l.left.push_back(e.callLeftInfo());
    });
    context.addSubscriber<CallStartedEvent>(self, [](EventListener& l, const CallStartedEvent&) { ++l.started; });
    context.addSubscriber<GreenRoomKnockingStateChangedEvent>(
        self, [](EventListener& l, const GreenRoomKnockingStateChangedEvent& e) { l.knocking.push_back(e.state()); });
    context.addSubscriber<OutgoingRingDeclinedEvent>(
        self, [](EventListener& l, const OutgoingRingDeclinedEvent&) { ++l.ringDeclined; });
  }
  std::vector<CallContextStatus> joined;
  std::vector<std::shared_ptr<const CallLeftInfo>> left;
  int started = 0;
  std::vector<GreenRoomKnockingState> knocking;
  int ringDeclined = 0;
};

inline ConferenceIdentifier outgoingRing(std::string callee) {
  ConferenceIdentifier::OutgoingRing ring{CallParticipant(std::move(callee), std::nullopt, std::nullopt, std::nullopt),
                                          ConferenceIdentifier::Source::intent, "conversation"};
  return ConferenceIdentifier(std::move(ring));
}

// A context over recording fakes; the fakes stay reachable for checks.
class ContextHarness {
 public:
  explicit ContextHarness(ConferenceIdentifier identifier = in_call_test::meetingCodeIdentifier("abc-defg-hij"),
                          EUKAccountIDRef accountID = EUKTumoAccountID::accountIDWithTumoID("user-1")) {
    platform::dispatch::MainRunLoop::markMainThread();
    callID = in_call_test::makeCallID(std::move(identifier));
    callState = std::make_shared<CallStateImpl>(CallStateImplDeps{accountID, callID, nullptr, nullptr});
    deps.accountID = accountID;
    deps.callID = callID;
    deps.meeting = meeting;
    deps.callState = callState;
    deps.callIDManager = callIDManager;
    deps.participants = participants;
    deps.privileges = privileges;
    deps.audioDenoiserManager = denoiserManager;
    deps.denoiserSettings = denoiserSettings;
    deps.joinLatencyMarkReporter = latency;
    deps.inviteManager = inviteManager;
    deps.streamingAckPresenter = presenter;
    deps.streamingManager = streamingManager;
    deps.backgroundTasks = backgroundTasks;
    deps.impressionReporter = impressions;
    deps.notificationCenter = notifications.get();
    deps.screenSharingManager = screenSharing;
  }
  std::shared_ptr<CallContextImpl> make() {
    context = CallContextImpl::create(deps);
    context->setDelegate(delegate);
    EventListener::listen(listener, *context);
    return context;
  }
  void publish(std::shared_ptr<PSEvent> event) {
    meeting->publishEvent(std::move(event));
    platform::dispatch::MainRunLoop::runUntilIdle();
  }

  TUOCallIDRef callID;
  std::shared_ptr<RecordingMeeting> meeting = std::make_shared<RecordingMeeting>();
  std::shared_ptr<CallStateImpl> callState;
  std::shared_ptr<FakeCallIDManager> callIDManager = std::make_shared<FakeCallIDManager>();
  std::shared_ptr<FakeParticipants> participants = std::make_shared<FakeParticipants>();
  std::shared_ptr<FakePrivileges> privileges = std::make_shared<FakePrivileges>();
  std::shared_ptr<FakeDenoiserManager> denoiserManager = std::make_shared<FakeDenoiserManager>();
  std::shared_ptr<FakeDenoiserSettings> denoiserSettings = std::make_shared<FakeDenoiserSettings>();
  std::shared_ptr<RecordingLatency> latency = std::make_shared<RecordingLatency>();
  std::shared_ptr<FakeInviteManager> inviteManager = std::make_shared<FakeInviteManager>();
  std::shared_ptr<FakePresenter> presenter = std::make_shared<FakePresenter>();
  std::shared_ptr<FakeStreamingManager> streamingManager = std::make_shared<FakeStreamingManager>();
  std::shared_ptr<FakeBackgroundTasks> backgroundTasks = std::make_shared<FakeBackgroundTasks>();
  std::shared_ptr<RecordingImpressions> impressions = std::make_shared<RecordingImpressions>();
  std::shared_ptr<FakeScreenSharingManager> screenSharing = std::make_shared<FakeScreenSharingManager>();
  std::shared_ptr<platform::storage::NotificationCenter> notifications =
      std::make_shared<platform::storage::NotificationCenter>();
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::shared_ptr<EventListener> listener = std::make_shared<EventListener>();
  CallContextImplDeps deps;
  std::shared_ptr<CallContextImpl> context;
};

}  // namespace call_context_test
