#pragma once

// The signalling object's state, shared by its .cc files (one per theme).
// Fields under "guarded" are read and written with the object's recursive
// lock held; "signalling thread" and "main queue" fields are only touched
// there.

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "communication/stennic/api/connect_meeting.h"
#include "communication/stennic/api/current_speaker_monitor.h"
#include "communication/stennic/api/media_session_interface.h"
#include "communication/stennic/api/platform_helper_interface.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "tolvaneskit/Signaling/BOJTolvaneSignaling.h"
#include "tolvaneskit/Signaling/MediaSession/BOJMediaSessionProvider.h"
#include "tolvaneskit/Signaling/MediaSession/BOJStennicEventHandlers.h"
#include "tolvaneskit/Signaling/MediaSession/BOJStennicMediaSessionEventListener.h"
#include "tolvaneskit/Signaling/Reporting/BOJSignalingReporter.h"

class BOJSystemMonitor;

struct BOJTolvaneSignaling::Private : public BOJSignalingReportSink {
  // ---- Fixed at creation ----
  BOJTolvaneSignaling* owner = nullptr;
  std::shared_ptr<BOJTolvaneSignalingMedia> media;
  std::shared_ptr<BOJTolvaneLoksetClienting> loksetClient;
  std::shared_ptr<BOJLogIDProviderImpl> logIDProvider;
  std::shared_ptr<BOJTolvaneSignalingAnalytics> analytics;
  double networkGoneTimeoutSeconds = 30;
  BOJSharedSignalingThread* thread = nullptr;
  std::shared_ptr<BOJMediaSessionProvider> mediaSessionProvider;
  stennic::VideoCallOptions stennicOptions;
  std::function<void(stennic::MediaSessionInterface*, const stennic::ConnectMeetingParams&)> connectMeeting;
  std::function<std::unique_ptr<stennic::CurrentSpeakerMonitor>(stennic::MediaSessionInterface*)> monitorFactory;
  std::shared_ptr<BOJSystemMonitor> systemMonitor;
  bool isServerSideInitialRemoteMediaStateEnabled = false;
  std::shared_ptr<BOJStennicMediaSessionEventHandler> eventHandler;
  std::shared_ptr<BOJStennicCurrentSpeakerMonitorEventHandler> monitorHandler;
  // Answers the provider for the owner; the provider holds it weakly.
  std::shared_ptr<BOJMediaSessionProviderDelegate> providerDelegate;

  // ---- Guarded ----
  std::weak_ptr<BOJTolvaneSignalingDelegate> delegate;
  std::shared_ptr<BOJNetworkStateManager> networkManager;
  std::map<std::string, BOJParticipantState> participantStates;
  std::unique_ptr<stennic::PlatformHelperInterface> platformHelper;
  std::unique_ptr<stennic::MediaSessionInterface> mediaSession;
  std::unique_ptr<BOJStennicMediaSessionEventListener> mediaSessionListener;
  std::unique_ptr<stennic::CurrentSpeakerMonitor> currentSpeakerMonitor;
  std::unique_ptr<BOJStennicCurrentSpeakerMonitorEventListener> currentSpeakerMonitorListener;
  std::shared_ptr<const stennic::MeetingId> meetingId;
  std::string localParticipantID;
  bool isLivestream = false;
  bool isCompanionMode = false;
  bool didStartJoin = false;
  bool isStennicReset = false;
  bool shouldVideoBeFlowing = false;
  bool shouldAudioBeFlowing = false;
  bool wasMeetingEverConnected = false;
  bool wasLeaveRequested = false;
  bool leaveSuccess = false;

  // Read without the lock; follows mediaSession.
  std::atomic<stennic::MediaSessionInterface*> mediaSessionPointer{nullptr};

  // ---- Signalling thread ----
  std::unique_ptr<BOJSignalingReporter> reporter;

  // ---- Main queue ----
  JoinCompletion meetingJoinCompletionHandler;
  // The pending network-gone check's cancel flag.
  std::shared_ptr<std::atomic<bool>> lastNetworkGoneCheckingBlock;

  // ---- BOJSignalingReportSink (signalling thread) ----
  void reportStartInformation(const BOJStartReport& report) override;
  void reportEndCause(int32_t endCause) override;
  void markCallStart() override;
  void markCallJoined() override;
  void reportBandwidthReached(int32_t kbps, int32_t impression) override;

  // ---- Helpers ----
  // Queues |block| on the signalling thread with the object held weakly; it
  // is skipped when the object is gone or, with |skipAfterReset|, reset.
  void post(std::function<void(BOJTolvaneSignaling&)> block, bool skipAfterReset = true);
  // The same, holding the object until the block has run.
  void postStrong(std::function<void(BOJTolvaneSignaling&)> block);
  // Queues |block| on the main queue with the object held weakly.
  void onMain(std::function<void(BOJTolvaneSignaling&)> block);
  std::shared_ptr<BOJTolvaneSignalingDelegate> lockedDelegate();

  // Signalling thread.
  void createMediaSession();
  void setUpSession();
  void connectMediaSession();
  void onMediaStateChanged(int32_t state, int32_t reason);
  void onMediaSessionIDAvailable(const std::string& sessionID);
  void handleMediaSessionDisconnectedWithReason(int32_t reason);
  void onMediaJoinComplete();
  bool maybeTearDown();
  void resetStennic();
  void resetMediaSession();
  void signalLocalMuteForMediaType(int32_t mediaType, bool muted);
  void onMuteStateChanged(const rtc::scoped_refptr<stennic::MediaSourceInterface>& source);
  void onIsCroppableChanged(stennic::VideoSourceInterface* source);
  void cleanUpForEndpoint(const std::string& endpointID);
  void remoteMediaStateSyncCompleted(bool unmutedAudio, bool unmutedVideo);
  void reportLeaveReason();
  void reportStartInformationNow();

  // Main queue.
  void connectMeetingWithInfo(const BOJTolvaneCallResolveInfo& resolveInfo, const std::string& tolvaneID);
  void handleNetworkStateChangedEvent();
  void maybeCancelLastNetworkGoneCheckingBlock();
  void subscribeToNetworkManager();
  void handleScreencastStateUpdatedEvent();
  void maybeReportJoinSuccess();

  // Wiring of the listener handlers (BOJTolvaneSignalingEvents.cc).
  void installEventHandlers();

  // Takes or makes the participant's stored state and edits it, locked.
  void editParticipantState(const std::string& participantID, const std::function<void(BOJParticipantState&)>& edit);
};
