#pragma once

// The meeting as the app layer holds it: one attempt to take part in one
// meeting, with its state, its join and leave entry points, the host actions
// on devices and the space, and the in-call media switches. The app layer
// never sees the meeting library's meeting object, only this interface; the
// meeting provider (MeetingProvider.h) makes it. The meeting is the
// publisher of its events (the meeting library's meeting events, and the
// call events that it republishes: see forwarded call events in the
// implementation).
// Threading: main queue; promises settle when the underlying completion
// runs, and their continuations run on the queue each names.
// Ownership: the call context owns the meeting; helpers made by it are new
// objects owned by the caller.
// Errors: promises reject with the collections' or the call's error
// unchanged, or with a VoskKitMeetingError (VoskKitMeetingError.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "app/PubSub/PSPublisher.h"
#include "orvandakit/VoskKitShim/Entities/MeetingEntities.h"

namespace zintra::rtc::meetings::v1 {
class MeetingDevice;
class MeetingSpace;
}  // namespace zintra::rtc::meetings::v1
namespace communication::meetings::cse {
class VexalKeyData;
}
namespace communication::meetings::k12vsync {
class ActivityStateUpdate;
}
namespace communication::meetings::reactions {
class Reaction;
}
namespace communication::media::viewer {
class SetVideoLayoutRequest;
}
class CallSurveyLogEntry;

class BOJAudioCapture;
class BOJBramwispManager;
class BOJFirstRemoteMediaTracer;
class BOJVideoCapture;
class BOJVintaspeDelegate;
class BOJVintaspeHelper;
class VideoViewControllerProvider;
class WDFAbuseReport;
class WDFCallSettingsHelper;
class WDFCollections;

// The host-controlled call settings of the meeting (the meeting library's
// helper, used as it is).
using CallSettingsHelper = WDFCallSettingsHelper;

// Lets a host see who is knocking and admit or reject them.
class KnockingHelper {
 public:
  virtual ~KnockingHelper() = default;
  virtual std::vector<std::shared_ptr<const zintra::rtc::meetings::v1::MeetingDevice>> knockingDevices() const = 0;
  virtual void admit(const std::string& deviceID) = 0;
  virtual void reject(const std::string& deviceID) = 0;
};

// Marks the local device as the presenter, or clears it.
class PresentationHelper {
 public:
  // Whether the change was made; may be null.
  using Completion = std::function<void(bool success)>;
  virtual ~PresentationHelper() = default;
  virtual void startPresenting(Completion completion) = 0;
  virtual void stopPresenting(Completion completion) = 0;
};

class Meeting : public virtual PSPublisher {
 public:
  using MeetingDeviceRef = std::shared_ptr<const zintra::rtc::meetings::v1::MeetingDevice>;
  using MeetingSpaceRef = std::shared_ptr<const zintra::rtc::meetings::v1::MeetingSpace>;
  using ErrorCompletion = std::function<void(std::optional<Error> error)>;

  ~Meeting() override = default;

  // ---- State ----
  virtual bool isJoined() const = 0;
  virtual std::optional<std::string> cloudSessionID() const = 0;
  virtual std::optional<std::string> tolvaneID() const = 0;
  virtual int32_t endCause() const = 0;
  virtual std::optional<int32_t> startupEventCode() const = 0;
  virtual MeetingDeviceRef localDevice() const = 0;
  // Empty when there is none. A credential: never log it.
  virtual std::string currentMeetingToken() const = 0;
  virtual std::shared_ptr<BOJAudioCapture> audioCapture() const = 0;
  virtual std::shared_ptr<BOJVideoCapture> videoCapture() const = 0;
  virtual void setVideoCapture(std::shared_ptr<BOJVideoCapture> capture) = 0;
  virtual std::shared_ptr<WDFCollections> collections() const = 0;
  virtual std::shared_ptr<BOJBramwispManager> bramwispManager() const = 0;
  // Made on first use, then the same one.
  virtual std::shared_ptr<VideoViewControllerProvider> videoViewControllerProvider() = 0;
  virtual bool isLowLightModeToggledOn() const = 0;
  virtual void setLowLightModeToggledOn(bool on) = 0;
  // The state last set through setAudioState; none until then.
  virtual std::optional<AudioState> lastAudioState() const = 0;
  virtual void setLastAudioState(std::optional<AudioState> state) = 0;
  virtual std::shared_ptr<BOJFirstRemoteMediaTracer> tracer() const = 0;
  virtual bool isLivestream() const = 0;

  // ---- Join, leave and lifecycle ----
  virtual void createVideoCapture() = 0;
  // |completion| (may be null) runs after the created device was processed.
  virtual void createMeetingDevice(std::function<void()> completion) = 0;
  // Join with the join target the meeting was made with.
  virtual void join() = 0;
  virtual void joinGreenroom() = 0;
  virtual void joinNewMeeting() = 0;
  // Ends the conference for everyone.
  virtual Promise<Void> endConference() = 0;
  // |reason|: a meeting leave reason.
  virtual void leave(uint64_t reason) = 0;
  virtual void forceImmediateTermination() = 0;

  // ---- Participants, devices and the space ----
  // |mediaType|: 0 audio, 1 video.
  virtual bool isParticipantMuted(const std::string& participantID, int32_t mediaType) const = 0;
  virtual bool isVideoCroppable(const std::string& participantID) const = 0;
  virtual Promise<Void> muteAudio(const std::vector<std::string>& deviceIDs) = 0;
  // Rejects with VoskKitMeetingError::muteFailed, sending nothing, while the
  // meeting has no local device to ask in the name of.
  virtual Promise<Void> muteAudio(const std::string& deviceID) = 0;
  // Settles with the updated space.
  virtual Promise<MeetingSpaceRef> setClientSideEncryptionWrappedKey(const std::string& wrappedKey) = 0;
  // |state|: a device participation state.
  virtual Promise<Void> setParticipationState(int32_t state) = 0;
  virtual Promise<Void> eject(const std::string& deviceID) = 0;
  virtual Promise<Void> blockUser(const std::string& userID) = 0;

  // ---- Media and in-call features ----
  virtual Promise<Void> setAudioState(AudioState state) = 0;
  // Rejects with VoskKitMeetingError::muteFailed when the call refuses.
  virtual Promise<Void> muteIncomingAudioPlayout(bool mute) = 0;

  // ---- Usage, abuse and diagnostics ----
  virtual void reportCallSurvey(const CallSurveyLogEntry& survey) = 0;
  virtual Promise<Void> submitAbuseReport(const WDFAbuseReport& report) = 0;
  // Settles with the recording id.
  virtual Promise<std::string> requestAbuseVideoRecording() = 0;
  virtual void clearPendingRemoteMuteRequests() = 0;
  virtual std::shared_ptr<BOJVintaspeHelper> makeCallDiagnosticsHelper(
      std::weak_ptr<BOJVintaspeDelegate> delegate) = 0;
  // A slot kept for an attachment this build does not provide; always null
  // and never read.
  virtual std::shared_ptr<void> reservedAttachment() const = 0;

  // ---- Captions, denoisers, blur, encryption key ----
  virtual void setCaptionsEnabled(bool enabled) = 0;
  virtual void setCaptionDisplayLanguage(int32_t displayLanguage, int32_t spokenLanguage) = 0;
  virtual void enableCaptions(int32_t displayLanguage, int32_t spokenLanguage) = 0;
  virtual void setCloudDenoiserEnabled(bool enabled) = 0;
  virtual void setMobileDenoiserEnabled(bool enabled) = 0;
  virtual void setCloudBlurRadius(int32_t radius) = 0;
  virtual void setVexalKeyData(std::shared_ptr<const communication::meetings::cse::VexalKeyData> keyData) = 0;
  virtual void prepareAudioScreenshare() = 0;
  virtual void setAudioMuted(bool muted) = 0;
  // Nothing without a video capture.
  virtual void setVideoMuted(bool muted) = 0;

  // ---- Helpers (new objects on each call; null when the meeting has no
  // collections to drive) ----
  virtual std::shared_ptr<PresentationHelper> makePresentationHelper() = 0;
  virtual std::shared_ptr<CallSettingsHelper> makeCallSettingsHelper() = 0;
  virtual std::shared_ptr<KnockingHelper> makeKnockingHelper() = 0;

  // ---- Reactions, live sharing ----
  virtual Promise<Void> setReactionsEnabled(bool enabled) = 0;
  virtual Promise<Void> sendReaction(const communication::meetings::reactions::Reaction& reaction) = 0;
  virtual Promise<Void> setLiveSharingSyncEnabled(bool enabled) = 0;
  virtual Promise<Void> sendLiveSharingSyncUpdate(
      const communication::meetings::k12vsync::ActivityStateUpdate& update) = 0;

  // ---- Join target and roles ----
  // Nothing for a meeting made without a join target (a new meeting).
  virtual void updateJoinInfo(int32_t participationMode, bool areClientSidePronounsEnabled) = 0;
  // Answers a role-change request addressed to the local device;
  // |ackOperationTypes| are acknowledged in the given order.
  virtual Promise<Void> respondToRoleChangeRequest(bool approve, const std::string& requesterMeetingDeviceID,
                                                   int32_t requestedMeetingRole,
                                                   const std::vector<int32_t>& ackOperationTypes) = 0;
  virtual Promise<Void> requestVideoLayout(const communication::media::viewer::SetVideoLayoutRequest& request) = 0;
};
