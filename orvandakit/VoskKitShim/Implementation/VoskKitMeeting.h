#pragma once

// The app layer's meeting: the meeting library's meeting object with the
// join target it was made with, the audio state last set through it, the
// experiments service and a video view controller provider made on first
// use. It builds the partial device and space updates behind the host
// actions, forwards the call's events, and makes the knocking, presenting,
// call-settings and call-diagnostics helpers.
//
//   auto meeting = VoskKitMeeting::make(std::move(params));
//   meeting->forwardCallEvents();
//   meeting->join();
//
// Threading: main queue only, like the meeting object.
// Ownership: the call context owns it. The delegate is held weakly (as the
// meeting object holds it); the join-latency reporter, the experiments and
// the video view controller provider strongly. Forwarded events hold the
// meeting weakly.
// Errors: see Meeting.h and MeetingInternal.h.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvandakit/VoskKitShim/Implementation/MeetingInternal.h"
#include "orvandakit/VoskKitShim/Implementation/VideoViewControllerProvider.h"
#include "voskkit/Meeting/WDFMeetingImpl.h"

class WDFJoinLatencyMarkReporter;

// What a VoskKitMeeting is made from.
struct VoskKitMeetingParams {
  std::shared_ptr<const WDFMeetingInfo> meetingInfo;
  // None for a new meeting.
  std::optional<WDFMeetingJoinInfo> joinInfo;
  std::weak_ptr<WDFMeetingDelegate> delegate;
  std::shared_ptr<TUOExperimentsService> experiments;
  // Null: the meeting makes its own.
  std::shared_ptr<WDFJoinLatencyMarkReporter> joinLatencyMarkReporter;

  // ---- Seams of the call kit until it lands ----
  // Required: the meeting's per-meeting collaborators (and its call).
  std::shared_ptr<WDFMeetingDependenciesFactory> dependencies;
  // Null: makeCallDiagnosticsHelper makes none.
  std::shared_ptr<BOJVintaspeHelperFactory> vintaspeHelperFactory;
  VideoViewControllerProviderImpl::Renderers renderers;
  // A call to use instead of the one the dependencies make.
  std::shared_ptr<BOJTolvaneCalling> call;
};

class VoskKitMeeting : public WDFMeetingImpl, public MeetingInternal {
 public:
  // The only way to make one: constructs and initialises the meeting object.
  static std::shared_ptr<VoskKitMeeting> make(VoskKitMeetingParams params);

  // Use make().
  explicit VoskKitMeeting(VoskKitMeetingParams params);
  ~VoskKitMeeting() override;

  const std::optional<WDFMeetingJoinInfo>& joinInfo() const { return joinInfo_; }

  using WDFMeetingImpl::join;
  using WDFMeetingImpl::joinGreenroom;
  using WDFMeetingImpl::leave;

  // ---- MeetingInternal ----
  std::shared_ptr<BOJTolvaneCalling> call() const override { return WDFMeetingImpl::call(); }
  std::shared_ptr<TUOExperimentsService> experiments() const override { return experiments_; }
  std::shared_ptr<BOJVintaspeHelperFactory> vintaspeHelperFactory() const override { return vintaspeHelperFactory_; }
  void forwardCallEvents() override;

  // ---- Meeting: state ----
  bool isJoined() const override { return WDFMeetingImpl::isJoined(); }
  std::optional<std::string> cloudSessionID() const override;
  std::optional<std::string> tolvaneID() const override;
  WDFMeetingDeviceRef localDevice() const override { return WDFMeetingImpl::localDevice(); }
  std::string currentMeetingToken() const override { return WDFMeetingImpl::currentMeetingToken(); }
  std::shared_ptr<BOJAudioCapture> audioCapture() const override;
  std::shared_ptr<BOJVideoCapture> videoCapture() const override;
  void setVideoCapture(std::shared_ptr<BOJVideoCapture> capture) override;
  std::shared_ptr<WDFCollections> collections() const override { return WDFMeetingImpl::collections(); }
  std::shared_ptr<BOJBramwispManager> bramwispManager() const override { return WDFMeetingImpl::bramwispManager(); }
  std::shared_ptr<VideoViewControllerProvider> videoViewControllerProvider() override;
  void setVideoViewControllerProvider(std::shared_ptr<VideoViewControllerProvider> provider);
  bool isLowLightModeToggledOn() const override;
  void setLowLightModeToggledOn(bool on) override;
  std::optional<AudioState> lastAudioState() const override { return lastAudioState_; }
  void setLastAudioState(std::optional<AudioState> state) override { lastAudioState_ = state; }
  std::shared_ptr<BOJFirstRemoteMediaTracer> tracer() const override { return WDFMeetingImpl::tracer(); }
  bool isLivestream() const override { return WDFMeetingImpl::isLivestream(); }

  // ---- Meeting: join, leave and lifecycle ----
  void createVideoCapture() override;
  void createMeetingDevice(std::function<void()> completion) override;
  void join() override;
  void joinGreenroom() override;
  void joinNewMeeting() override { WDFMeetingImpl::joinNewMeeting(); }
  Promise<Void> endConference() override { return WDFMeetingImpl::endConference(); }
  void leave(uint64_t reason) override { leaveWithReason(reason); }
  void forceImmediateTermination() override { WDFMeetingImpl::forceImmediateTermination(); }

  // ---- Meeting: participants, devices and the space ----
  bool isParticipantMuted(const std::string& participantID, int32_t mediaType) const override;
  bool isVideoCroppable(const std::string& participantID) const override;
  Promise<Void> muteAudio(const std::vector<std::string>& deviceIDs) override;
  Promise<Void> muteAudio(const std::string& deviceID) override;
  Promise<MeetingSpaceRef> setClientSideEncryptionWrappedKey(const std::string& wrappedKey) override;
  Promise<Void> setParticipationState(int32_t state) override;
  Promise<Void> eject(const std::string& deviceID) override;
  Promise<Void> blockUser(const std::string& userID) override;

  // ---- Meeting: usage, abuse and diagnostics ----
  void reportCallSurvey(const CallSurveyLogEntry& survey) override;
  Promise<Void> submitAbuseReport(const WDFAbuseReport& report) override;
  Promise<std::string> requestAbuseVideoRecording() override;
  void clearPendingRemoteMuteRequests() override { WDFMeetingImpl::clearPendingRemoteMuteRequests(); }
  std::shared_ptr<void> reservedAttachment() const override { return nullptr; }

  // ---- Meeting: media switches of the meeting object ----
  void setCaptionsEnabled(bool enabled) override { WDFMeetingImpl::setCaptionsEnabled(enabled); }
  void setCloudDenoiserEnabled(bool enabled) override { WDFMeetingImpl::setCloudDenoiserEnabled(enabled); }
  void setMobileDenoiserEnabled(bool enabled) override { WDFMeetingImpl::setMobileDenoiserEnabled(enabled); }
  void setCloudBlurRadius(int32_t radius) override { WDFMeetingImpl::setCloudBlurRadius(radius); }
  void setVexalKeyData(std::shared_ptr<const communication::meetings::cse::VexalKeyData> keyData) override {
    WDFMeetingImpl::setVexalKeyData(std::move(keyData));
  }
  void prepareAudioScreenshare() override;
  void setAudioMuted(bool muted) override;
  void setVideoMuted(bool muted) override;

  // ---- Meeting: helpers ----
  std::shared_ptr<PresentationHelper> makePresentationHelper() override;
  std::shared_ptr<CallSettingsHelper> makeCallSettingsHelper() override;
  std::shared_ptr<KnockingHelper> makeKnockingHelper() override;

  // ---- Meeting: join target and roles ----
  void updateJoinInfo(int32_t participationMode, bool areClientSidePronounsEnabled) override;
  Promise<Void> respondToRoleChangeRequest(bool approve, const std::string& requesterMeetingDeviceID,
                                           int32_t requestedMeetingRole,
                                           const std::vector<int32_t>& ackOperationTypes) override;

 protected:
  std::string_view meetingTypeName() const override { return "VoskKitMeeting"; }

 private:
  Promise<Void> muteRequestWithoutLocalDevice();
  std::shared_ptr<VoskKitMeeting> sharedSelf() {
    return std::static_pointer_cast<VoskKitMeeting>(WDFMeetingImpl::shared_from_this());
  }
  std::shared_ptr<WDFDeviceCollection> deviceCollection() const;
  // The local device's id, or none.
  std::optional<std::string> localDeviceID() const;
  // Hands |device| to the device collection's update with |maskPaths|.
  Promise<Void> updateDevice(const zintra::rtc::meetings::v1::MeetingDevice& device,
                             std::vector<std::string> maskPaths);

  std::optional<WDFMeetingJoinInfo> joinInfo_;
  std::optional<AudioState> lastAudioState_;
  std::shared_ptr<TUOExperimentsService> experiments_;
  std::shared_ptr<VideoViewControllerProvider> videoViewControllerProvider_;
  std::shared_ptr<WDFMeetingDependenciesFactory> dependencies_;
  std::shared_ptr<BOJVintaspeHelperFactory> vintaspeHelperFactory_;
  VideoViewControllerProviderImpl::Renderers renderers_;
  std::shared_ptr<WDFJoinLatencyMarkReporter> joinLatencyMarkReporter_;
  bool forwardingCallEvents_ = false;
};
