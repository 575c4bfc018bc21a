// Set-up, join and leave of the media session, its state changes and the
// network-gone check.

#include <cmath>
#include <utility>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/communication/meetings/cse/vexal_key_data.pb.h"
#include "tolvaneskit/Analytics/LogIDs/BOJLogIDProviderImpl.h"
#include "tolvaneskit/Call/BOJJoinAndLeaveTracker.h"
#include "tolvaneskit/Signaling/BOJTolvaneSignaling.h"
#include "tolvaneskit/Signaling/BOJTolvaneSignalingPrivate.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"
#include "tolvaneskit/System/BOJNetworkStateManager.h"
#include "tolvaneskit/Utilities/BOJAsyncQueues.h"

namespace {

const char* BOJSignalingYesNo(bool value) { return value ? "YES" : "NO"; }

}  // namespace

// ---- Media session life (signalling thread) ----

void BOJTolvaneSignaling::Private::createMediaSession() {
  std::lock_guard lock(owner->mutex_);
  std::unique_ptr<stennic::MediaSessionInterface> session;
  if (mediaSessionProvider) session = mediaSessionProvider->get();
  // Listeners of the old session go with it.
  currentSpeakerMonitorListener.reset();
  currentSpeakerMonitor.reset();
  mediaSessionListener.reset();
  mediaSessionPointer = session.get();
  mediaSession = std::move(session);
}

void BOJTolvaneSignaling::setupMediaSessionWithMeetingId(
    const com::zintra::wolk::mediaengines::sdk::MeetingId& meetingId) {
  {
    std::lock_guard lock(mutex_);
    d_->isLivestream = meetingId.id_type_case() == stennic::MeetingId::kLivestreamId;
    d_->meetingId = std::make_shared<const stennic::MeetingId>(meetingId);
  }
  if (d_->analytics) d_->analytics->beginSection(kSectionMediaSessionSetup);
  d_->post([](BOJTolvaneSignaling& self) { self.d_->setUpSession(); });
}

void BOJTolvaneSignaling::Private::setUpSession() {
  std::shared_ptr<const stennic::MeetingId> id;
  bool livestream;
  {
    std::lock_guard lock(owner->mutex_);
    id = meetingId;
    livestream = isLivestream;
  }
  EUK_LOG_INFO("Setting up mediasession with voskId value: %@",
               livestream ? id->livestream_id() : id->vosk_id().value());
  stennic::MediaSessionInterface* session = mediaSessionPointer.load();
  if (!session) {
    EUK_LOG_ERROR("No media session to set up.");
    return;
  }
  auto source = session->CreateLocalVideoSource();
  if (source) {
    source->set_video_track_source(media ? media->videoTrackSource() : nullptr);
    session->AddLocalVideoSource(source);
  }
  {
    std::lock_guard lock(owner->mutex_);
    mediaSessionListener = std::make_unique<BOJStennicMediaSessionEventListener>(session, eventHandler);
    currentSpeakerMonitorListener.reset();
    currentSpeakerMonitor = monitorFactory ? monitorFactory(session) : nullptr;
    if (currentSpeakerMonitor) {
      currentSpeakerMonitorListener =
          std::make_unique<BOJStennicCurrentSpeakerMonitorEventListener>(currentSpeakerMonitor.get(), monitorHandler);
    }
  }
  if (!livestream) connectMediaSession();
}

void BOJTolvaneSignaling::Private::connectMediaSession() {
  stennic::MediaSessionInterface* session = mediaSessionPointer.load();
  if (!session) return;
  std::shared_ptr<const stennic::MeetingId> id;
  {
    std::lock_guard lock(owner->mutex_);
    id = meetingId;
  }
  session->Connect(id ? *id : stennic::MeetingId());
}

// ---- Join (main queue) ----

void BOJTolvaneSignaling::joinWithResolveInfo(const BOJTolvaneCallResolveInfo& resolveInfo, bool initialAudioMute,
                                              bool initialVideoMute, const std::string& tolvaneID,
                                              JoinCompletion completion) {
  d_->meetingJoinCompletionHandler = std::move(completion);
  bool livestream;
  {
    std::lock_guard lock(mutex_);
    d_->isCompanionMode = resolveInfo.isCompanionMode;
    d_->didStartJoin = true;
    livestream = d_->isLivestream;
  }
  if (!tolvaneID.empty() && d_->analytics) d_->analytics->markCallResolved();
  joinLeaveTracker_->reportJoinStarted();

  if (livestream) {
    d_->post([](BOJTolvaneSignaling& self) { self.d_->connectMediaSession(); });
    return;
  }
  d_->post([initialAudioMute, initialVideoMute](BOJTolvaneSignaling& self) {
    stennic::MediaSessionInterface* session = self.mediaSession();
    if (!session || session->media_state() == stennic::MediaState::DISCONNECTED) return;
    auto videoSources = session->local_video_sources();
    if (!videoSources.empty() && videoSources.front()) videoSources.front()->set_muted(initialVideoMute);
    if (auto audio = session->local_audio_source()) audio->set_muted(initialAudioMute);
  });
  d_->connectMeetingWithInfo(resolveInfo, tolvaneID);
}

void BOJTolvaneSignaling::Private::connectMeetingWithInfo(const BOJTolvaneCallResolveInfo& resolveInfo,
                                                          const std::string& tolvaneID) {
  EUK_LOG_INFO("Joining meeting with tolvane id %@, device id %@...", tolvaneID, resolveInfo.localParticipantID);
  stennic::ConnectMeetingParams params;
  params.tolvane_id = tolvaneID;
  params.meeting_space_id = resolveInfo.meetingSpaceID;
  params.meeting_code = resolveInfo.meetingCode;
  owner->setLocalParticipantID(resolveInfo.localParticipantID);
  if (resolveInfo.vexalKeyData) params.key_data = resolveInfo.vexalKeyData->SerializeAsString();
  params.synthetic_id = resolveInfo.syntheticID;
  post([params = std::move(params)](BOJTolvaneSignaling& self) mutable {
    // The id as it stands when the block runs.
    params.local_participant_id = self.localParticipantID();
    stennic::MediaSessionInterface* session = self.mediaSession();
    if (!self.d_->connectMeeting) {
      EUK_LOG_ERROR("No meeting connection function; the media session stays unconnected to the meeting.");
      return;
    }
    self.d_->connectMeeting(session, params);
  });
}

// ---- State changes (signalling thread) ----

void BOJTolvaneSignaling::Private::onMediaStateChanged(int32_t state, int32_t reason) {
  switch (state) {
    case kMediaStateConnected:
    case kMediaStateDisconnected: {
      bool decidesJoin;
      {
        std::lock_guard lock(owner->mutex_);
        decidesJoin = didStartJoin && !wasMeetingEverConnected;
        if (decidesJoin) wasMeetingEverConnected = state == kMediaStateConnected;
      }
      if (decidesJoin) {
        owner->joinLeaveTracker_->mediaSessionJoined(state == kMediaStateConnected, reason);
        onMediaJoinComplete();
      } else if (state == kMediaStateDisconnected) {
        handleMediaSessionDisconnectedWithReason(reason);
      }
      break;
    }
    case kMediaStateWaiting:
      if (auto d = lockedDelegate()) d->didEnterViewerWaitingState();
      break;
    default:
      break;
  }
}

void BOJTolvaneSignaling::Private::onMediaJoinComplete() {
  const std::optional<int32_t> code = owner->joinLeaveTracker_->startupEventCode();
  // The tracker answers 0 once the join has succeeded; any other code is a
  // start-up failure.
  const bool success = code.value_or(0) == 0;
  if (success) reporter->reportCallJoined();
  onMain([success](BOJTolvaneSignaling& self) {
    if (auto handler = std::exchange(self.d_->meetingJoinCompletionHandler, nullptr)) handler(success, std::nullopt);
    self.joinLeaveTracker_->reportCallJoined();
    self.d_->maybeReportJoinSuccess();
  });
}

void BOJTolvaneSignaling::Private::handleMediaSessionDisconnectedWithReason(int32_t reason) {
  maybeTearDown();
  if (reason == kBOJMediaStateChangeReasonUserRequest) return;
  owner->joinLeaveTracker_->mediaSessionDisconnected(reason);
  platform::dispatch::DispatchQueue::main()->async([self = owner->shared_from_this()] {
    if (auto d = self->d_->lockedDelegate()) d->didDisconnect();
  });
}

void BOJTolvaneSignaling::Private::onMediaSessionIDAvailable(const std::string& sessionID) {
  std::weak_ptr<BOJTolvaneSignaling> weak = owner->weak_from_this();
  BOJAsyncQueuesShared().dispatch(
      [weak, sessionID] {
        auto self = weak.lock();
        if (!self || !self->d_->logIDProvider) return;
        auto& provider = *self->d_->logIDProvider;
        const BOJSessionInfo info{.sessionType = 1, .sessionID = sessionID};
        if (provider.activeSessionInfo()) {
          provider.updateActiveSessionInfo(info, kBOJEndCauseServerFailover);
        } else {
          provider.updateActiveSessionInfo(info);
        }
      },
      0, BOJQueueAffinityStatistics, __func__, __FILE__, __LINE__);
  if (analytics) analytics->endSection(kSectionMediaSessionSetup);
  if (auto d = lockedDelegate()) d->didReceiveCloudSessionID(sessionID);
}

// ---- Leave ----

void BOJTolvaneSignaling::leave() {
  {
    std::lock_guard lock(mutex_);
    if (d_->wasLeaveRequested) return;
    d_->wasLeaveRequested = true;
  }
  EUK_LOG_INFO("Leaving normally.");
  sendViewerLeaveRequestIfNeeded();
  if (d_->media) d_->media->shutdown();
  unsubscribeFromAllPublishers();
  d_->postStrong([](BOJTolvaneSignaling& self) {
    if (self.isStennicReset()) return;
    if (auto* session = self.mediaSession()) session->Disconnect();
    {
      std::lock_guard lock(self.mutex_);
      self.d_->leaveSuccess = true;
    }
    self.d_->maybeTearDown();
  });
}

void BOJTolvaneSignaling::leaveImmediately() {
  {
    std::lock_guard lock(mutex_);
    if (d_->wasLeaveRequested) return;
    d_->wasLeaveRequested = true;
  }
  EUK_LOG_INFO("Leaving immediately.");
  d_->postStrong([](BOJTolvaneSignaling& self) {
    self.d_->reportLeaveReason();
    self.d_->resetStennic();
  });
  if (d_->media) d_->media->shutdown();
  unsubscribeFromAllPublishers();
}

bool BOJTolvaneSignaling::Private::maybeTearDown() {
  bool success;
  bool joined;
  {
    std::lock_guard lock(owner->mutex_);
    if (isStennicReset) return true;
    stennic::MediaSessionInterface* session = mediaSessionPointer.load();
    const bool disconnected = !session || session->media_state() == stennic::MediaState::DISCONNECTED;
    if (!disconnected || !wasLeaveRequested) return false;
    success = leaveSuccess;
    joined = didStartJoin;
  }
  EUK_LOG_INFO("Leave completed successfully: %@", BOJSignalingYesNo(success));
  if (success && joined && analytics) analytics->reportImpression(kImpressionLeaveSuccess);
  reportLeaveReason();
  postStrong([](BOJTolvaneSignaling& self) {
    self.d_->resetStennic();
    platform::dispatch::DispatchQueue::main()->async([strong = self.shared_from_this()] {
      if (auto d = strong->d_->lockedDelegate()) d->didLeave();
    });
  });
  return true;
}

void BOJTolvaneSignaling::Private::resetStennic() {
  std::unique_ptr<stennic::PlatformHelperInterface> helper;
  {
    std::lock_guard lock(owner->mutex_);
    if (isStennicReset) return;
    isStennicReset = true;
    resetMediaSession();
    helper = std::move(platformHelper);
  }
  reporter->reset();
  helper.reset();
}

void BOJTolvaneSignaling::Private::resetMediaSession() {
  std::lock_guard lock(owner->mutex_);
  currentSpeakerMonitorListener.reset();
  currentSpeakerMonitor.reset();
  mediaSessionListener.reset();
  mediaSessionPointer = nullptr;
  mediaSession.reset();
}

// ---- Network watch (main queue) ----

void BOJTolvaneSignaling::Private::subscribeToNetworkManager() {
  std::shared_ptr<BOJNetworkStateManager> manager;
  {
    std::lock_guard lock(owner->mutex_);
    manager = networkManager;
  }
  if (!manager) return;
  std::weak_ptr<BOJTolvaneSignaling> weak = owner->weak_from_this();
  manager->addSubscriber(
      owner->shared_from_this(), BOJNetworkStateChangedEvent::staticEventClass(),
      [weak](const std::shared_ptr<PSObject>&, const PSEventRef&) {
        if (auto self = weak.lock()) self->d_->handleNetworkStateChangedEvent();
      },
      platform::dispatch::DispatchQueue::main());
}

void BOJTolvaneSignaling::Private::handleNetworkStateChangedEvent() {
  std::shared_ptr<BOJNetworkStateManager> manager = owner->networkManager();
  const bool reachable = manager && manager->isInternetConnectionReachable();
  if (auto d = lockedDelegate()) d->onConnectivityChanged(reachable);

  if (!owner->joinLeaveTracker_->joinedSuccessfully() || reachable) {
    maybeCancelLastNetworkGoneCheckingBlock();
    return;
  }
  // Only the latest loss may end the call: an earlier pending check would
  // otherwise still fire on its own schedule.
  maybeCancelLastNetworkGoneCheckingBlock();
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  lastNetworkGoneCheckingBlock = cancelled;
  const double timeout = networkGoneTimeoutSeconds;
  BOJAsyncQueuesShared().dispatch(
      [self = owner->shared_from_this(), cancelled, timeout] {
        if (*cancelled) return;
        if (self->d_->lastNetworkGoneCheckingBlock == cancelled) self->d_->lastNetworkGoneCheckingBlock.reset();
        auto manager = self->networkManager();
        if (manager && manager->isInternetConnectionReachable()) return;
        EUK_LOG_INFO("Call ended when connection was lost for %f seconds.", timeout);
        self->joinLeaveTracker_->reportNetworkDisconnected();
        if (auto d = self->d_->lockedDelegate()) d->didDisconnect();
      },
      static_cast<int64_t>(timeout * 1'000'000'000.0), BOJQueueAffinityMain, __func__, __FILE__, __LINE__);
}

void BOJTolvaneSignaling::Private::maybeCancelLastNetworkGoneCheckingBlock() {
  if (auto block = std::exchange(lastNetworkGoneCheckingBlock, nullptr)) *block = true;
}
