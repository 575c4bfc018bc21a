#pragma once

// The signalling side of one call. It owns the media library's media session
// (and its listeners, speaker monitor and platform helper), makes every call
// into the media library on the shared signalling thread, turns the session's
// state changes into the join result, disconnects and the leave, ends a
// joined call that stays offline for networkGoneTimeoutSeconds, keeps the
// participants' mute and croppable states, forwards in-call requests and
// reports the call's start, end and bandwidth ramp-up.
//
// Threading:
// - Main queue: create(), set-up, join, leave, every request of the in-call
//   controls, the network-state handler and its time-out. The join completion,
//   didUpdateLocalParticipantID, onConnectivityChanged, didDisconnect,
//   didLeave, didChangeUpstreamResolution and didReceiveViewerResource reach
//   the delegate on the main queue.
// - Signalling thread: every media-session call and event, the tear-down and
//   the reset. Every other delegate call is made there.
// - Queries (participant states, the flags and ids below) may be made from
//   any thread; the state behind them is guarded by one recursive lock, and
//   the delegate is never called with it held.
// Ownership: create() returns the only strong owner the caller needs; posted
// blocks hold the object weakly, except those of the leave, the tear-down, the
// disconnect notification and the network-gone check, which keep it alive
// until they have run.

#include <api/scoped_refptr.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/Async/Error.h"
#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSObject.h"
#include "tolvaneskit/Call/BOJParticipantState.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"  // BOJTolvaneMediaScreencastStateUpdatedEvent
#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"
#include "tolvaneskit/Signaling/PlatformHelper/BOJStennicMediaObject.h"

class BOJFirstRemoteMediaTracer;
class BOJImpressionReporter;
class BOJJoinAndLeaveTracker;
class BOJLogIDProviderImpl;
class BOJMediaStatisticsSource;
class BOJMediaSessionProvider;
class BOJNetworkStateManager;
class BOJPowerStateManager;
class BOJSharedSignalingThread;
class BOJTolvaneLoksetClienting;
class BOJTolvaneSignaling;
struct BOJCaptureSystemPressureState;
struct BOJStennicPlatformHelperDependencies;

namespace chat::frontend::tolvanes {
class LogData;
class PushNotification;
class SyncMetadata_TolvaneCookie;
}  // namespace chat::frontend::tolvanes
namespace com::zintra::wolk::mediaengines::sdk {
class MeetingId;
class VideoCallOptions;
}  // namespace com::zintra::wolk::mediaengines::sdk
namespace communication::media::viewer {
class ViewerChannelToClient;
class ViewerRpcRequest;
}  // namespace communication::media::viewer
namespace communication::meetings::captions {
class CaptionsEvent;
}
namespace communication::meetings::reactions {
class Reaction;
class ReactionPushNotification;
}  // namespace communication::meetings::reactions
namespace communication::meetings::k12vsync {
class ActivityStateUpdate;
}
namespace stennic {
class CurrentSpeakerMonitor;
class MediaSessionInterface;
class PlatformHelperInterface;
class RemoteVideoSourceInterface;
struct ConnectMeetingParams;
struct KvozClientInfo;
}  // namespace stennic
namespace webrtc {
class VideoTrackSourceInterface;
}

// What the signalling side needs of the call's media side (implemented by
// the media object). It is also the platform helper's media object.
class BOJTolvaneSignalingMedia : public PSObject, public BOJStennicMediaObject {
 public:
  ~BOJTolvaneSignalingMedia() override = default;
  // Creation, main queue. Hold it weakly.
  virtual void setSignaling(std::weak_ptr<BOJTolvaneSignaling> signaling) = 0;
  // Signalling thread: the capturer's track source for the local video
  // source; null when there is none.
  virtual webrtc::VideoTrackSourceInterface* videoTrackSource() = 0;
  // Main queue: before a video unmute; and when the call leaves.
  virtual void start() = 0;
  virtual void shutdown() = 0;
  // Signalling thread: remote video sources as they come and go.
  virtual void addRemoteVideoSourceInterface(const rtc::scoped_refptr<stennic::RemoteVideoSourceInterface>& source) = 0;
  virtual void removeRemoteVideoSourceInterface(
      const rtc::scoped_refptr<stennic::RemoteVideoSourceInterface>& source) = 0;
  // Main queue: what the remote participants ask of the local video.
  virtual void setRequestedResolution(int width, int height, int frameRate) = 0;
  // What the media statistics providers read; empty when the media side
  // offers none.
  virtual std::weak_ptr<BOJMediaStatisticsSource> statisticsSource() { return {}; }
};

// The join-latency marks, tracer sections and periods and the impressions
// the signalling side reports itself. Any thread.
// BOJTolvaneSignalingAnalyticsImpl (BOJTolvaneSignalingAnalytics.h) puts
// them on the kit's mark reporter, tracer and impression reporter.
class BOJTolvaneSignalingAnalytics {
 public:
  virtual ~BOJTolvaneSignalingAnalytics() = default;
  virtual void markCallResolved() = 0;
  virtual void markCallStart() = 0;
  virtual void markCallJoined() = 0;
  virtual void markIncomingAudioDetected() = 0;
  // 500, 1000 or 1500.
  virtual void markBandwidthEstimateReached(int32_t kbps) = 0;
  virtual void didCompleteInitialRemoteSourceSync(bool unmutedAudio, bool unmutedVideo) = 0;
  virtual void beginSection(int32_t section) = 0;
  virtual void endSection(int32_t section) = 0;
  virtual void stopPeriod(int32_t period) = 0;
  virtual void cancelPeriod(int32_t period) = 0;
  virtual void reportImpression(int32_t impression) = 0;
};

// Implemented by the call. Required calls are pure; the others do nothing
// unless overridden. Threads as in the note at the top.
class BOJTolvaneSignalingDelegate {
 public:
  virtual ~BOJTolvaneSignalingDelegate() = default;

  virtual void didEnterViewerWaitingState() = 0;
  virtual void didReceiveCloudSessionID(const std::string& sessionID) = 0;
  virtual void didDisconnect() = 0;
  virtual void didLeave() = 0;
  virtual void onConnectivityChanged(bool reachable) = 0;

  virtual void didUpdateLocalParticipantID(const std::string& localParticipantID) {}
  // mediaType: 0 audio, 1 video.
  virtual void didChangeMuteStateForParticipantID(const std::string& participantID, int32_t mediaType, bool muted) {}
  virtual void didChangeVideoCroppableStateForParticipantID(const std::string& participantID, bool croppable) {}
  // |localLevel| is none without a local audio source.
  virtual void didChangeLocalAudioLevel(std::optional<uint32_t> localLevel,
                                        const std::map<std::string, uint32_t>& remoteAudioLevels) {}
  virtual void didChangeLoudestParticipantID(const std::string& participantID) {}
  virtual void didChangeUpstreamResolution(int width, int height) {}
  virtual void didReceivePushNotification(const chat::frontend::tolvanes::PushNotification& push) {}
  virtual void didReceiveViewerResource(
      std::shared_ptr<const communication::media::viewer::ViewerChannelToClient> resource) {}
  virtual void didReceiveCaptionsEvent(const communication::meetings::captions::CaptionsEvent& event) {}
  virtual void didReceiveCaptionsEnabledUpdate(bool enabled) {}
  virtual void didReceiveCaptionsLanguageUpdate(int32_t displayLanguage, int32_t spokenLanguage,
                                                bool captionsEnabled) {}
  virtual void didReceiveCloudDenoiserEnabledStateUpdate(int32_t state) {}
  virtual void didReceiveReactions(const communication::meetings::reactions::ReactionPushNotification& push) {}
  virtual void didReceiveK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update) {}
  virtual void didReceiveCloudBlurStateChange(BOJTolvaneSignaling& signaling, int32_t state, int32_t radius) {}
  virtual void didReceiveLocalDownstreamAvailabilityChange(BOJTolvaneSignaling& signaling, bool available) {}
};

// Everything the signalling object is made from. Without a provider there
// is no media session; without a signalling thread the shared one is used;
// any other part may be left empty.
struct BOJTolvaneSignalingDependencies {
  std::shared_ptr<BOJTolvaneSignalingMedia> media;
  // The REST transport: the client resource and client description of the
  // client information, and the platform helper's transport.
  std::shared_ptr<BOJTolvaneLoksetClienting> loksetClient;
  std::weak_ptr<BOJTolvaneSignalingDelegate> delegate;
  std::shared_ptr<BOJLogIDProviderImpl> logIDProvider;
  std::shared_ptr<BOJTolvaneSignalingAnalytics> analytics;
  // Handed to the platform helper.
  std::shared_ptr<BOJImpressionReporter> impressionReporter;
  std::shared_ptr<BOJFirstRemoteMediaTracer> tracer;
  double networkGoneTimeoutSeconds = 30;
  BOJSharedSignalingThread* signalingThread = nullptr;
  std::shared_ptr<BOJMediaSessionProvider> mediaSessionProvider;
  std::shared_ptr<BOJPowerStateManager> powerStateManager;
  BOJTolvaneCallInfo callInfo;
  // None: a new BOJPathMonitorNetworkStateManager.
  std::shared_ptr<BOJNetworkStateManager> networkManager;
  // The media library's functions. Without connectMeeting the meeting
  // connection is logged and skipped; without the monitor factory there is
  // no current speaker.
  std::function<void(stennic::MediaSessionInterface* session, const stennic::ConnectMeetingParams& params)>
      connectMeeting;
  std::function<std::unique_ptr<stennic::CurrentSpeakerMonitor>(stennic::MediaSessionInterface* session)>
      currentSpeakerMonitorFactory;
  // None: a BOJStennicPlatformHelper over the parts above.
  std::function<std::unique_ptr<stennic::PlatformHelperInterface>(BOJStennicPlatformHelperDependencies dependencies)>
      platformHelperFactory;
  // The user's caches directory; the statistics directory goes below it.
  std::optional<std::string> cachesDirectory;
};

class BOJTolvaneSignaling : public PSObject, public std::enable_shared_from_this<BOJTolvaneSignaling> {
 public:
  // Media state and change reason values of the media session.
  enum MediaState : int32_t {
    kMediaStateUnspecified = 0,
    kMediaStateInitialized = 1,
    kMediaStateConnecting = 2,
    kMediaStateConnected = 3,
    kMediaStateReconnecting = 4,
    kMediaStateDisconnected = 5,
    kMediaStateWaiting = 6,
  };
  static constexpr int32_t kImpressionLeaveSuccess = 4061;
  static constexpr int32_t kSectionMediaSessionSetup = 14;

  using JoinCompletion = std::function<void(bool success, const std::optional<Error>& error)>;
  using BoolCompletion = std::function<void(bool success)>;
  using ErrorCompletion = std::function<void(const std::optional<Error>& error)>;

  // Main queue. Makes the platform helper and asks the provider for a media
  // session (posted).
  static std::shared_ptr<BOJTolvaneSignaling> create(BOJTolvaneSignalingDependencies dependencies);
  ~BOJTolvaneSignaling() override;
  BOJTolvaneSignaling(const BOJTolvaneSignaling&) = delete;
  BOJTolvaneSignaling& operator=(const BOJTolvaneSignaling&) = delete;

  // The error of requests answered after the object is gone or reset:
  // domain "com.zintra.absl.status.ErrorDomain", code -1.
  static const Error& signalingGoneError();

  // ---- Set-up, join and leave (main queue) ----
  void setupMediaSessionWithMeetingId(const com::zintra::wolk::mediaengines::sdk::MeetingId& meetingId);
  // |completion| runs once on the main queue when the media session first
  // reaches CONNECTED or DISCONNECTED.
  void joinWithResolveInfo(const BOJTolvaneCallResolveInfo& resolveInfo, bool initialAudioMute, bool initialVideoMute,
                           const std::string& tolvaneID, JoinCompletion completion);
  // Disconnects and tears down; didLeave follows.
  void leave();
  // Reports and resets at once; no didLeave follows.
  void leaveImmediately();

  // ---- In-call controls (main queue; run on the signalling thread) ----
  void muteVideo(bool muted);
  void muteAudio(bool muted);
  // 0 send and receive, 1 send only, 2 disabled.
  void setAudioState(int32_t state, BoolCompletion completion);
  void muteIncomingAudioPlayout(bool muted, BoolCompletion completion);
  void beginVideoRequestGroup();
  void endVideoRequestGroup();
  // The size goes to the session (truncated) and to the system monitor.
  void captureResolutionDidChange(double width, double height);
  // Kept by the system monitor as the current system pressure.
  void systemPressureStateDidChange(std::optional<BOJCaptureSystemPressureState> state);
  void setTolvaneCookie(const chat::frontend::tolvanes::SyncMetadata_TolvaneCookie& cookie);
  void setCaptionsEnabled(bool enabled);
  void setCaptionDisplayLanguage(int32_t displayLanguage, int32_t spokenLanguage);
  void enableCaptionsWithDisplayLanguage(int32_t displayLanguage, int32_t spokenLanguage);
  void setCloudDenoiserEnabled(bool enabled);
  void setMobileDenoiserEnabled(bool enabled, ErrorCompletion completion);
  void setCloudBackgroundBlurRadius(int32_t radius);
  void setReactionsEnabled(bool enabled, ErrorCompletion completion);
  void sendReaction(const communication::meetings::reactions::Reaction& reaction, ErrorCompletion completion);
  // The completion runs on the thread the media library answers on.
  void sendViewerRpcRequest(const communication::media::viewer::ViewerRpcRequest& request, const std::string& message,
                            ErrorCompletion completion);
  void setK12vSyncEnabled(bool enabled, ErrorCompletion completion);
  void sendK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update,
                          ErrorCompletion completion);
  // A livestream's viewer leave request; nothing for a meeting.
  void sendViewerLeaveRequestIfNeeded();

  // ---- Reporting ----
  // Posts the record with its media-session id to the session's statistics.
  void reportLogData(const chat::frontend::tolvanes::LogData& logData, const std::string& sessionID);

  // ---- Queries (any thread) ----
  // mediaType 0 audio, else video; unknown participants read as muted.
  bool muteStateForParticipantID(const std::string& participantID, int32_t mediaType) const;
  // YES for an empty or unknown id.
  bool isVideoCroppableForParticipantID(const std::string& participantID) const;
  // A copy; the default state (not stored) for an unknown id.
  BOJParticipantState participantStateForID(const std::string& participantID) const;

  // ---- Accessors (any thread) ----
  std::shared_ptr<BOJTolvaneSignalingDelegate> delegate() const;
  void setDelegate(std::weak_ptr<BOJTolvaneSignalingDelegate> delegate);
  std::string localParticipantID() const;
  // Sends didUpdateLocalParticipantID when the id changes.
  void setLocalParticipantID(const std::string& localParticipantID);
  std::shared_ptr<BOJNetworkStateManager> networkManager() const;
  // Moves the network-state subscription to |networkManager|.
  void setNetworkManager(std::shared_ptr<BOJNetworkStateManager> networkManager);
  bool didStartJoin() const;
  void setDidStartJoin(bool didStartJoin);
  bool isStennicReset() const;
  void setIsStennicReset(bool isStennicReset);
  bool shouldVideoBeFlowing() const;
  void setShouldVideoBeFlowing(bool value);
  bool shouldAudioBeFlowing() const;
  void setShouldAudioBeFlowing(bool value);
  bool wasMeetingEverConnected() const;
  const std::shared_ptr<BOJJoinAndLeaveTracker>& joinLeaveTracker() const { return joinLeaveTracker_; }
  // The owned session; null before the provider made one and after the reset.
  // Use it on the signalling thread.
  stennic::MediaSessionInterface* mediaSession() const;

  // ---- What the media-session provider asks (signalling thread; the
  // object answers as the provider's delegate) ----
  // A copy of the options converted from the call information.
  com::zintra::wolk::mediaengines::sdk::VideoCallOptions options();
  // Owned by this object; null once reset.
  stennic::PlatformHelperInterface* platformHelper();
  stennic::KvozClientInfo kvozClientInfo();

 private:
  struct Private;
  friend struct Private;
  explicit BOJTolvaneSignaling(BOJTolvaneSignalingDependencies dependencies);

  std::unique_ptr<Private> d_;
  const std::shared_ptr<BOJJoinAndLeaveTracker> joinLeaveTracker_;
  // The object's recursive lock: participant states, the session pointer's
  // replacement and every field both threads touch.
  mutable std::recursive_mutex mutex_;
};
