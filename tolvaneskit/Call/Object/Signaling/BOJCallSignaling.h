#pragma once

// The call's view of its media and signalling sides: one object that makes
// the media side (BOJTolvaneMedia) and the signalling side
// (BOJTolvaneSignaling) from the call's parts, passes the call's requests on
// and hands the signalling side's callbacks to the call. Keeping the call
// behind this seam keeps libwebrtc's and the signalling side's headers out
// of the call, and lets the call's tests drive it with a fake.
// Threading: requests as BOJTolvaneSignaling takes them (main queue); the
// listener is called on the threads BOJTolvaneSignaling names.
// Ownership: the call owns it; it holds the listener (the call) weakly.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "communication/stennic/api/connect_meeting.h"
#include "communication/stennic/api/media_session_interface.h"
#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"

namespace chat::frontend::tolvanes {
class PushNotification;
class SyncMetadata_TolvaneCookie;
}  // namespace chat::frontend::tolvanes
namespace com::zintra::wolk::mediaengines::sdk {
class MeetingId;
}
namespace communication::media::viewer {
class ViewerChannelToClient;
class ViewerRpcRequest;
}  // namespace communication::media::viewer
namespace communication::meetings::captions {
class CaptionsEvent;
}
namespace communication::meetings::k12vsync {
class ActivityStateUpdate;
}
namespace communication::meetings::reactions {
class Reaction;
class ReactionPushNotification;
}  // namespace communication::meetings::reactions
namespace stennic {
class CurrentSpeakerMonitor;
}

class BOJFirstRemoteMediaTracer;
class BOJImpressionReporter;
class BOJJoinAndLeaveTracker;
class BOJJoinLatencyMarkReporterImpl;
class BOJLogIDProviderImpl;
class BOJNetworkStateManager;
class BOJPowerStateManager;
class BOJSharedSignalingThread;
class BOJTolvaneLoksetClienting;
class BOJTolvaneMedia;

// The signalling side's callbacks, as the call takes them.
class BOJCallSignalingListener {
 public:
  virtual ~BOJCallSignalingListener() = default;
  virtual void didEnterViewerWaitingState() = 0;
  virtual void didReceiveCloudSessionID(const std::string& sessionID) = 0;
  virtual void didDisconnect() = 0;
  virtual void didLeave() = 0;
  virtual void onConnectivityChanged(bool reachable) = 0;
  virtual void didUpdateLocalParticipantID(const std::string& localParticipantID) = 0;
  virtual void didChangeMuteStateForParticipantID(const std::string& participantID, int32_t mediaType, bool muted) = 0;
  virtual void didChangeVideoCroppableStateForParticipantID(const std::string& participantID, bool croppable) = 0;
  virtual void didChangeLocalAudioLevel(std::optional<uint32_t> localLevel,
                                        const std::map<std::string, uint32_t>& remoteAudioLevels) = 0;
  virtual void didChangeLoudestParticipantID(const std::string& participantID) = 0;
  virtual void didChangeUpstreamResolution(int width, int height) = 0;
  virtual void didReceivePushNotification(const chat::frontend::tolvanes::PushNotification& push) = 0;
  virtual void didReceiveViewerResource(
      std::shared_ptr<const communication::media::viewer::ViewerChannelToClient> resource) = 0;
  virtual void didReceiveCaptionsEvent(const communication::meetings::captions::CaptionsEvent& event) = 0;
  virtual void didReceiveCaptionsEnabledUpdate(bool enabled) = 0;
  virtual void didReceiveCaptionsLanguageUpdate(int32_t displayLanguage, int32_t spokenLanguage,
                                                bool captionsEnabled) = 0;
  virtual void didReceiveCloudDenoiserEnabledStateUpdate(int32_t state) = 0;
  virtual void didReceiveReactions(const communication::meetings::reactions::ReactionPushNotification& push) = 0;
  virtual void didReceiveK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update) = 0;
  virtual void didReceiveCloudBlurStateChange(int32_t state, int32_t radius) = 0;
  virtual void didReceiveLocalDownstreamAvailabilityChange(bool available) = 0;
};

// What the call asks of its media and signalling sides.
class BOJCallSignaling {
 public:
  using JoinCompletion = std::function<void(bool success, const std::optional<Error>& error)>;
  using BoolCompletion = std::function<void(bool success)>;
  using ErrorCompletion = std::function<void(const std::optional<Error>& error)>;

  virtual ~BOJCallSignaling() = default;

  virtual std::shared_ptr<BOJJoinAndLeaveTracker> joinLeaveTracker() const = 0;
  // Null in a fake.
  virtual std::shared_ptr<BOJTolvaneMedia> media() const = 0;
  virtual void shutdownMedia() = 0;

  virtual void setupMediaSession(const com::zintra::wolk::mediaengines::sdk::MeetingId& meetingId) = 0;
  // |resolveInfo| null: a livestream. |completion| runs on the main queue.
  virtual void join(const BOJTolvaneCallResolveInfo* resolveInfo, bool initialAudioMute, bool initialVideoMute,
                    const std::string& tolvaneID, JoinCompletion completion) = 0;
  virtual void leave() = 0;
  virtual void leaveImmediately() = 0;

  virtual void muteVideo(bool muted) = 0;
  virtual void muteAudio(bool muted) = 0;
  // 0 send and receive, 1 send only, 2 disabled.
  virtual void setAudioState(int32_t state, BoolCompletion completion) = 0;
  virtual void muteIncomingAudioPlayout(bool muted, BoolCompletion completion) = 0;
  virtual void setTolvaneCookie(const chat::frontend::tolvanes::SyncMetadata_TolvaneCookie& cookie) = 0;
  virtual void setCaptionsEnabled(bool enabled) = 0;
  virtual void setCaptionDisplayLanguage(int32_t displayLanguage, int32_t spokenLanguage) = 0;
  virtual void enableCaptionsWithDisplayLanguage(int32_t displayLanguage, int32_t spokenLanguage) = 0;
  virtual void setCloudDenoiserEnabled(bool enabled) = 0;
  virtual void setMobileDenoiserEnabled(bool enabled, ErrorCompletion completion) = 0;
  virtual void setCloudBackgroundBlurRadius(int32_t radius) = 0;
  virtual void setReactionsEnabled(bool enabled, ErrorCompletion completion) = 0;
  virtual void sendReaction(const communication::meetings::reactions::Reaction& reaction,
                            ErrorCompletion completion) = 0;
  virtual void setK12vSyncEnabled(bool enabled, ErrorCompletion completion) = 0;
  virtual void sendK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update,
                                  ErrorCompletion completion) = 0;
  virtual void sendViewerRpcRequest(const communication::media::viewer::ViewerRpcRequest& request,
                                    const std::string& message, ErrorCompletion completion) = 0;

  virtual bool muteStateForParticipantID(const std::string& participantID, int32_t mediaType) const = 0;
  virtual bool isVideoCroppableForParticipantID(const std::string& participantID) const = 0;
};

// Everything the two sides are made from.
struct BOJCallSignalingParts {
  BOJTolvaneCallInfo callInfo;
  BOJSharedSignalingThread* signalingThread = nullptr;
  // The media side lists only 127.0.0.1.
  bool loopbackOnly = false;
  std::vector<std::string> stunHosts;
  std::shared_ptr<BOJImpressionReporter> impressionReporter;
  std::shared_ptr<BOJTolvaneLoksetClienting> loksetClient;
  std::shared_ptr<BOJLogIDProviderImpl> logIDProvider;
  // The kit's own reporters get the signalling side's marks and sections.
  std::shared_ptr<BOJJoinLatencyMarkReporterImpl> markReporter;
  std::shared_ptr<BOJFirstRemoteMediaTracer> tracer;
  std::shared_ptr<BOJPowerStateManager> powerStateManager;
  double networkGoneTimeoutSeconds = 30.0;
  stennic::MediaSessionFactory mediaSessionFactory;
  stennic::ConnectMeetingFunction connectMeeting;
  std::function<std::unique_ptr<stennic::CurrentSpeakerMonitor>(stennic::MediaSessionInterface* session)>
      currentSpeakerMonitorFactory;
  std::shared_ptr<BOJNetworkStateManager> networkManager;
  std::optional<std::string> cachesDirectory;
};

using BOJCallSignalingMaker = std::function<std::shared_ptr<BOJCallSignaling>(
    BOJCallSignalingParts parts, std::weak_ptr<BOJCallSignalingListener> listener)>;

// The real media side and signalling side. Main queue.
std::shared_ptr<BOJCallSignaling> BOJMakeCallSignaling(BOJCallSignalingParts parts,
                                                       std::weak_ptr<BOJCallSignalingListener> listener);
