#pragma once

// Fakes for tests of the call core and of the services that use it: a
// meeting that does nothing, a meeting provider that records what it was
// asked, and fixed dependencies of the in-call meeting provider.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PubSub/PSObject.h"
#include "orvandakit/Services/CallContextService/testing/CallContextFakes.h"
#include "orvandakit/Services/InCall/MeetingServiceImplDependencies.h"
#include "orvandakit/VoskKitShim/API/Meeting.h"
#include "orvandakit/VoskKitShim/API/MeetingProvider.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace in_call_testing {

// Answers every question with an empty value; remembers the low-light switch.
class FakeMeeting : public Meeting, public PSObject {
 public:
  bool isJoined() const override { return {}; }
  std::optional<std::string> cloudSessionID() const override { return {}; }
  std::optional<std::string> tolvaneID() const override { return {}; }
  int32_t endCause() const override { return {}; }
  std::optional<int32_t> startupEventCode() const override { return {}; }
  MeetingDeviceRef localDevice() const override { return {}; }
  std::string currentMeetingToken() const override { return {}; }
  std::shared_ptr<BOJAudioCapture> audioCapture() const override { return {}; }
  std::shared_ptr<BOJVideoCapture> videoCapture() const override { return {}; }
  void setVideoCapture(std::shared_ptr<BOJVideoCapture> capture) override {}
  std::shared_ptr<WDFCollections> collections() const override { return {}; }
  std::shared_ptr<BOJBramwispManager> bramwispManager() const override { return {}; }
  std::shared_ptr<VideoViewControllerProvider> videoViewControllerProvider() override { return {}; }
  bool isLowLightModeToggledOn() const override { return lowLightModeToggledOn; }
  void setLowLightModeToggledOn(bool on) override { lowLightModeToggledOn = on; }
  std::optional<AudioState> lastAudioState() const override { return {}; }
  void setLastAudioState(std::optional<AudioState> state) override {}
  std::shared_ptr<BOJFirstRemoteMediaTracer> tracer() const override { return {}; }
  bool isLivestream() const override { return {}; }
  void createVideoCapture() override {}
  void createMeetingDevice(std::function<void()> completion) override {}
  void join() override {}
  void joinGreenroom() override {}
  void joinNewMeeting() override {}
  Promise<Void> endConference() override { return Promise<Void>(); }
  void leave(uint64_t reason) override {}
  void forceImmediateTermination() override {}
  bool isParticipantMuted(const std::string& participantID, int32_t mediaType) const override { return {}; }
  bool isVideoCroppable(const std::string& participantID) const override { return {}; }
  Promise<Void> muteAudio(const std::vector<std::string>& deviceIDs) override { return Promise<Void>(); }
  Promise<Void> muteAudio(const std::string& deviceID) override { return Promise<Void>(); }
  Promise<MeetingSpaceRef> setClientSideEncryptionWrappedKey(const std::string& wrappedKey) override { return Promise<MeetingSpaceRef>(); }
  Promise<Void> setParticipationState(int32_t state) override { return Promise<Void>(); }
  Promise<Void> eject(const std::string& deviceID) override { return Promise<Void>(); }
  Promise<Void> blockUser(const std::string& userID) override { return Promise<Void>(); }
  Promise<Void> setAudioState(AudioState state) override { return Promise<Void>(); }
  Promise<Void> muteIncomingAudioPlayout(bool mute) override { return Promise<Void>(); }
  void reportCallSurvey(const CallSurveyLogEntry& survey) override {}
  Promise<Void> submitAbuseReport(const WDFAbuseReport& report) override { return Promise<Void>(); }
  Promise<std::string> requestAbuseVideoRecording() override { return Promise<std::string>(); }
  void clearPendingRemoteMuteRequests() override {}
  std::shared_ptr<BOJVintaspeHelper> makeCallDiagnosticsHelper( std::weak_ptr<BOJVintaspeDelegate> delegate) override { return {}; }
  std::shared_ptr<void> reservedAttachment() const override { return {}; }
  void setCaptionsEnabled(bool enabled) override {}
  void setCaptionDisplayLanguage(int32_t displayLanguage, int32_t spokenLanguage) override {}
  void enableCaptions(int32_t displayLanguage, int32_t spokenLanguage) override {}
  void setCloudDenoiserEnabled(bool enabled) override {}
  void setMobileDenoiserEnabled(bool enabled) override {}
  void setCloudBlurRadius(int32_t radius) override {}
  void setVexalKeyData(std::shared_ptr<const communication::meetings::cse::VexalKeyData> keyData) override {}
  void prepareAudioScreenshare() override {}
  void setAudioMuted(bool muted) override {}
  void setVideoMuted(bool muted) override {}
  std::shared_ptr<PresentationHelper> makePresentationHelper() override { return {}; }
  std::shared_ptr<CallSettingsHelper> makeCallSettingsHelper() override { return {}; }
  std::shared_ptr<KnockingHelper> makeKnockingHelper() override { return {}; }
  Promise<Void> setReactionsEnabled(bool enabled) override { return Promise<Void>(); }
  Promise<Void> sendReaction(const communication::meetings::reactions::Reaction& reaction) override { return Promise<Void>(); }
  Promise<Void> setLiveSharingSyncEnabled(bool enabled) override { return Promise<Void>(); }
  Promise<Void> sendLiveSharingSyncUpdate( const communication::meetings::k12vsync::ActivityStateUpdate& update) override { return Promise<Void>(); }
  void updateJoinInfo(int32_t participationMode, bool areClientSidePronounsEnabled) override {}
  Promise<Void> respondToRoleChangeRequest(bool approve, const std::string& requesterMeetingDeviceID, int32_t requestedMeetingRole, const std::vector<int32_t>& ackOperationTypes) override { return Promise<Void>(); }
  Promise<Void> requestVideoLayout(const communication::media::viewer::SetVideoLayoutRequest& request) override { return Promise<Void>(); }

  bool lowLightModeToggledOn = false;
};

// Records each request and answers with a new FakeMeeting.
class FakeMeetingProvider : public MeetingProvider {
 public:
  struct Request {
    MeetingInfo meetingInfo;
    ConferenceIdentifier identifier;
    std::shared_ptr<WDFJoinLatencyMarkReporter> latencyMarkReporter;
  };

  std::shared_ptr<Meeting> makeMeeting(const MeetingInfo& meetingInfo, const ConferenceIdentifier& identifier,
                                       std::shared_ptr<WDFJoinLatencyMarkReporter> reporter) override {
    requests.push_back(Request{meetingInfo, identifier, std::move(reporter)});
    auto meeting = std::make_shared<FakeMeeting>();
    meetings.push_back(meeting);
    return meeting;
  }

  std::vector<Request> requests;
  std::vector<std::weak_ptr<FakeMeeting>> meetings;
};

// Fixed answers; every field may be changed before the provider is built.
class FakeMeetingServiceImplDependencies : public MeetingServiceImplDependencies {
 public:
  FakeMeetingServiceImplDependencies(EUKAccountIDRef accountID, TUOCallIDRef callID)
      : accountID_(std::move(accountID)), callID_(std::move(callID)) {}

  EUKAccountIDRef accountID() const override { return accountID_; }
  TUOCallIDRef callID() const override { return callID_; }
  std::shared_ptr<BOJLoksetClientDelegate> authDelegate() override { return authDelegateValue; }
  std::shared_ptr<CallExperiments> callExperiments() override { return callExperimentsValue; }
  std::shared_ptr<MeetingProvider> meetingProvider() override { return meetingProviderValue; }
  std::shared_ptr<WDFJoinLatencyMarkReporter> latencyMarkReporter() override { return latencyMarkReporterValue; }
  bool isBackendSelectorEnabled() override { return backendSelectorEnabled; }
  bool backendTriggerFallback() override { return triggerFallback; }
  bool isCameraAuthorized() override { return cameraAuthorized; }
  bool arePronounsOnAccount() override { return pronounsOnAccount; }
  int32_t logSource() override { return logSourceValue; }
  bool isLowLightModeSettingEnabled() override { return lowLightModeSetting; }
  std::string uuidPerAppInstall() override { return uuidPerAppInstallValue; }
  std::shared_ptr<const VideoCallOptions> makeVideoCallOptions(const ConferenceIdentifier&) override {
    ++videoCallOptionsBuilt;
    return videoCallOptions;
  }

  std::shared_ptr<BOJLoksetClientDelegate> authDelegateValue;
  std::shared_ptr<call_context_testing::FakeCallExperiments> callExperimentsValue =
      std::make_shared<call_context_testing::FakeCallExperiments>();
  std::shared_ptr<FakeMeetingProvider> meetingProviderValue = std::make_shared<FakeMeetingProvider>();
  std::shared_ptr<WDFJoinLatencyMarkReporter> latencyMarkReporterValue;
  bool backendSelectorEnabled = false;
  bool triggerFallback = false;
  bool cameraAuthorized = true;
  bool pronounsOnAccount = true;
  int32_t logSourceValue = 0;
  bool lowLightModeSetting = false;
  std::string uuidPerAppInstallValue;
  std::shared_ptr<const VideoCallOptions> videoCallOptions = std::make_shared<const VideoCallOptions>();
  int videoCallOptionsBuilt = 0;

 private:
  EUKAccountIDRef accountID_;
  TUOCallIDRef callID_;
};

}  // namespace in_call_testing
