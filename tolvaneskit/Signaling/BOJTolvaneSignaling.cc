#include "tolvaneskit/Signaling/BOJTolvaneSignaling.h"

#include <utility>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "tolvaneskit/Analytics/Statistics/BOJLayoutInfoStatsImpl.h"
#include "tolvaneskit/Call/BOJJoinAndLeaveTracker.h"
#include "tolvaneskit/Categories/BOJErrorCategories.h"
#include "tolvaneskit/Categories/BOJVersion.h"
#include "tolvaneskit/Signaling/BOJTolvaneSignalingPrivate.h"
#include "tolvaneskit/Signaling/PlatformHelper/BOJStennicPlatformHelper.h"
#include "tolvaneskit/Signaling/PlatformHelper/BOJStennicRestTransport.h"
#include "tolvaneskit/Signaling/Reporting/BOJKvozClientInfo.h"
#include "tolvaneskit/Signaling/Rest/BOJTolvaneLoksetClient.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"
#include "tolvaneskit/System/BOJNetworkStateManager.h"
#include "tolvaneskit/System/BOJPathMonitorNetworkStateManager.h"
#include "tolvaneskit/System/BOJMediaStatisticsProviders.h"
#include "tolvaneskit/System/BOJStatisticsProviders.h"
#include "tolvaneskit/System/BOJSystemMonitor.h"

namespace {

// The call screen's layout, as the layout statistics provider reads it.
class BOJSignalingLayoutStatsSource : public BOJLayoutStatsSource {
 public:
  explicit BOJSignalingLayoutStatsSource(std::shared_ptr<BOJLayoutInfoStatsImpl> stats) : stats_(std::move(stats)) {}
  int32_t layout() const override { return stats_->layout(); }
  int32_t pipType() const override { return stats_->pipType(); }
  std::set<std::string> visibleParticipantIDs() const override { return stats_->visibleParticipantIDs(); }

 private:
  const std::shared_ptr<BOJLayoutInfoStatsImpl> stats_;
};

// The media library's requests travel on the call's REST transport.
class BOJSignalingLoksetTransport : public BOJStennicRestTransport {
 public:
  explicit BOJSignalingLoksetTransport(std::shared_ptr<BOJTolvaneLoksetClienting> client)
      : client_(std::move(client)) {}

  void issueStennicLoksetRequest(std::string body, const std::string& path,
                                 std::map<std::string, std::string> additionalHeaders, double timeoutSeconds,
                                 Completion completion) override {
    client_->issueStennicLoksetRequest(
        std::move(body), path, std::move(additionalHeaders), timeoutSeconds,
        [completion = std::move(completion)](uint64_t code, std::optional<std::string> data,
                                             platform::network::HttpHeaders headers) {
          ResponseHeaders responseHeaders;
          for (const auto& [name, value] : headers.fields()) responseHeaders[name] = value;
          completion(static_cast<int64_t>(code), std::move(data), std::move(responseHeaders));
        });
  }

 private:
  std::shared_ptr<BOJTolvaneLoksetClienting> client_;
};

// The object's answers to the media-session provider.
class BOJSignalingProviderDelegate : public BOJMediaSessionProviderDelegate {
 public:
  explicit BOJSignalingProviderDelegate(BOJTolvaneSignaling* owner) : owner_(owner) {}
  stennic::VideoCallOptions options() override { return owner_->options(); }
  stennic::PlatformHelperInterface* platformHelper() override { return owner_->platformHelper(); }
  stennic::KvozClientInfo kvozClientInfo() override { return owner_->kvozClientInfo(); }

 private:
  BOJTolvaneSignaling* owner_;
};

}  // namespace

std::shared_ptr<BOJTolvaneSignaling> BOJTolvaneSignaling::create(BOJTolvaneSignalingDependencies dependencies) {
  std::shared_ptr<BOJTolvaneSignaling> self(new BOJTolvaneSignaling(std::move(dependencies)));
  Private& d = *self->d_;
  std::weak_ptr<BOJTolvaneSignaling> weak = self;

  if (d.media) {
    d.media->setSignaling(weak);
    d.media->addSubscriber(
        self, BOJTolvaneMediaScreencastStateUpdatedEvent::staticEventClass(),
        [weak](const std::shared_ptr<PSObject>&, const PSEventRef&) {
          if (auto strong = weak.lock()) strong->d_->handleScreencastStateUpdatedEvent();
        },
        platform::dispatch::DispatchQueue::main());
  }
  d.subscribeToNetworkManager();
  d.installEventHandlers();
  if (d.mediaSessionProvider) {
    d.providerDelegate = std::make_shared<BOJSignalingProviderDelegate>(self.get());
    d.mediaSessionProvider->setDelegate(d.providerDelegate);
  }
  d.post([](BOJTolvaneSignaling& s) { s.d_->createMediaSession(); }, /*skipAfterReset=*/false);
  return self;
}

BOJTolvaneSignaling::BOJTolvaneSignaling(BOJTolvaneSignalingDependencies deps)
    : d_(std::make_unique<Private>()),
      joinLeaveTracker_(std::make_shared<BOJJoinAndLeaveTracker>(deps.callInfo)) {
  Private& d = *d_;
  d.owner = this;
  d.delegate = deps.delegate;
  d.media = deps.media;
  d.loksetClient = deps.loksetClient;
  d.logIDProvider = deps.logIDProvider;
  d.analytics = deps.analytics;
  d.networkGoneTimeoutSeconds = deps.networkGoneTimeoutSeconds;
  d.networkManager = deps.networkManager ? deps.networkManager : BOJPathMonitorNetworkStateManager::create();
  d.thread = deps.signalingThread ? deps.signalingThread : &BOJSharedSignalingThread::sharedInstance();
  if (deps.callInfo.videoCallOptions) d.stennicOptions = *deps.callInfo.videoCallOptions;
  d.connectMeeting = std::move(deps.connectMeeting);
  d.monitorFactory = std::move(deps.currentSpeakerMonitorFactory);

  BOJSystemMonitorParams monitorParams;
  monitorParams.appLongVersion = BOJLongVersionString();
  d.systemMonitor = std::make_shared<BOJSystemMonitor>(deps.powerStateManager, std::move(monitorParams));

  BOJStennicPlatformHelperDependencies helper;
  const int aec = d.stennicOptions.aec_selection();
  helper.bypassSystemAudioProcessing = aec != 0 && aec != 1;
  if (d.loksetClient) helper.restTransport = std::make_shared<BOJSignalingLoksetTransport>(d.loksetClient);
  helper.media = std::weak_ptr<BOJStennicMediaObject>(d.media);
  helper.impressionReporter = deps.impressionReporter;
  helper.tracer = deps.tracer;
  helper.viewerClient = deps.callInfo.lasClient;
  helper.sessionClient = deps.callInfo.sessionClient;
  helper.rtcSupportClient = deps.callInfo.rtcSupportClient;
  helper.statsPath = BOJCreateStatsPath(deps.cachesDirectory).value_or("");
  helper.networkState = std::make_shared<BOJNetworkStateProvider>(d.networkManager);
  helper.deviceLoad = std::make_shared<BOJDeviceLoadProvider>();
  helper.systemMonitor = d.systemMonitor;
  const std::weak_ptr<BOJMediaStatisticsSource> mediaStatistics =
      d.media ? d.media->statisticsSource() : std::weak_ptr<BOJMediaStatisticsSource>();
  helper.cameraStats = std::make_shared<BOJCameraStatsProvider>(mediaStatistics);
  helper.streamLatency = std::make_shared<BOJStreamLatencyProvider>(mediaStatistics);
  helper.frameRate = std::make_shared<BOJFrameRateProvider>(mediaStatistics);
  helper.effectsStats = std::make_shared<BOJEffectsStatsProvider>(mediaStatistics);
  // The call's layout and live-sharing sources are optional; a live-sharing
  // provider that cannot give its statistics in log form is not handed on.
  if (auto layout = std::dynamic_pointer_cast<BOJLayoutInfoStatsImpl>(deps.callInfo.layoutInfoStats)) {
    helper.layoutStats =
        std::make_shared<BOJLayoutStatsProvider>(std::make_shared<BOJSignalingLayoutStatsSource>(std::move(layout)));
  }
  if (auto liveSharing = std::dynamic_pointer_cast<BOJLiveSharingStatsSource>(deps.callInfo.liveSharingStatsProvider)) {
    helper.liveSharingStats = std::make_shared<BOJLiveSharingStatisticsProvider>(std::move(liveSharing));
  }
  if (deps.platformHelperFactory) {
    d.platformHelper = deps.platformHelperFactory(std::move(helper));
  } else {
    d.platformHelper = std::make_unique<BOJStennicPlatformHelper>(std::move(helper), *d.thread);
  }

  d.mediaSessionProvider = std::move(deps.mediaSessionProvider);
  d.isServerSideInitialRemoteMediaStateEnabled = deps.callInfo.isServerSideInitialRemoteMediaStateEnabled;
  d.reporter = std::make_unique<BOJSignalingReporter>(joinLeaveTracker_, d, /*isCompanionMode=*/false);
}

BOJTolvaneSignaling::~BOJTolvaneSignaling() {
  if (auto* manager = d_->networkManager.get()) manager->removeSubscriber(this);
  if (d_->media) d_->media->removeSubscriber(this);
  if (d_->lastNetworkGoneCheckingBlock) *d_->lastNetworkGoneCheckingBlock = true;
  // The session's dependants first, the helper it uses last.
  d_->currentSpeakerMonitorListener.reset();
  d_->currentSpeakerMonitor.reset();
  d_->mediaSessionListener.reset();
  d_->mediaSessionPointer = nullptr;
  d_->mediaSession.reset();
  d_->platformHelper.reset();
}

const Error& BOJTolvaneSignaling::signalingGoneError() { return BOJMissingSignalingError(); }

// ---- Helpers ----

void BOJTolvaneSignaling::Private::post(std::function<void(BOJTolvaneSignaling&)> block, bool skipAfterReset) {
  std::weak_ptr<BOJTolvaneSignaling> weak = owner->weak_from_this();
  thread->execute([weak, block = std::move(block), skipAfterReset] {
    auto self = weak.lock();
    if (!self || (skipAfterReset && self->isStennicReset())) return;
    block(*self);
  });
}

void BOJTolvaneSignaling::Private::postStrong(std::function<void(BOJTolvaneSignaling&)> block) {
  thread->execute([self = owner->shared_from_this(), block = std::move(block)] { block(*self); });
}

void BOJTolvaneSignaling::Private::onMain(std::function<void(BOJTolvaneSignaling&)> block) {
  std::weak_ptr<BOJTolvaneSignaling> weak = owner->weak_from_this();
  platform::dispatch::DispatchQueue::main()->async([weak, block = std::move(block)] {
    if (auto self = weak.lock()) block(*self);
  });
}

std::shared_ptr<BOJTolvaneSignalingDelegate> BOJTolvaneSignaling::Private::lockedDelegate() {
  std::lock_guard lock(owner->mutex_);
  return delegate.lock();
}

void BOJTolvaneSignaling::Private::editParticipantState(const std::string& participantID,
                                                        const std::function<void(BOJParticipantState&)>& edit) {
  std::lock_guard lock(owner->mutex_);
  auto it = participantStates.find(participantID);
  if (it == participantStates.end()) {
    it = participantStates.emplace(participantID, BOJParticipantState::defaultState()).first;
  }
  edit(it->second);
}

// ---- Queries ----

BOJParticipantState BOJTolvaneSignaling::participantStateForID(const std::string& participantID) const {
  std::lock_guard lock(mutex_);
  auto it = d_->participantStates.find(participantID);
  return it == d_->participantStates.end() ? BOJParticipantState::defaultState() : it->second;
}

bool BOJTolvaneSignaling::muteStateForParticipantID(const std::string& participantID, int32_t mediaType) const {
  const BOJParticipantState state = participantStateForID(participantID);
  return mediaType != 0 ? state.videoMuted : state.audioMuted;
}

bool BOJTolvaneSignaling::isVideoCroppableForParticipantID(const std::string& participantID) const {
  if (participantID.empty()) return true;
  return participantStateForID(participantID).croppable;
}

// ---- Accessors ----

std::shared_ptr<BOJTolvaneSignalingDelegate> BOJTolvaneSignaling::delegate() const { return d_->lockedDelegate(); }

void BOJTolvaneSignaling::setDelegate(std::weak_ptr<BOJTolvaneSignalingDelegate> delegate) {
  std::lock_guard lock(mutex_);
  d_->delegate = std::move(delegate);
}

std::string BOJTolvaneSignaling::localParticipantID() const {
  std::lock_guard lock(mutex_);
  return d_->localParticipantID;
}

void BOJTolvaneSignaling::setLocalParticipantID(const std::string& localParticipantID) {
  {
    std::lock_guard lock(mutex_);
    if (d_->localParticipantID == localParticipantID) return;
    d_->localParticipantID = localParticipantID;
  }
  if (auto delegate = d_->lockedDelegate()) delegate->didUpdateLocalParticipantID(localParticipantID);
}

std::shared_ptr<BOJNetworkStateManager> BOJTolvaneSignaling::networkManager() const {
  std::lock_guard lock(mutex_);
  return d_->networkManager;
}

void BOJTolvaneSignaling::setNetworkManager(std::shared_ptr<BOJNetworkStateManager> networkManager) {
  std::shared_ptr<BOJNetworkStateManager> previous;
  {
    std::lock_guard lock(mutex_);
    previous = std::exchange(d_->networkManager, std::move(networkManager));
  }
  if (previous) previous->removeSubscriber(this);
  d_->subscribeToNetworkManager();
}

#define BOJ_SIGNALING_GUARDED_FLAG(getter, setter, field) \
  bool BOJTolvaneSignaling::getter() const {              \
    std::lock_guard lock(mutex_);                         \
    return d_->field;                                     \
  }                                                       \
  void BOJTolvaneSignaling::setter(bool value) {          \
    std::lock_guard lock(mutex_);                         \
    d_->field = value;                                    \
  }

BOJ_SIGNALING_GUARDED_FLAG(didStartJoin, setDidStartJoin, didStartJoin)
BOJ_SIGNALING_GUARDED_FLAG(isStennicReset, setIsStennicReset, isStennicReset)
BOJ_SIGNALING_GUARDED_FLAG(shouldVideoBeFlowing, setShouldVideoBeFlowing, shouldVideoBeFlowing)
BOJ_SIGNALING_GUARDED_FLAG(shouldAudioBeFlowing, setShouldAudioBeFlowing, shouldAudioBeFlowing)
#undef BOJ_SIGNALING_GUARDED_FLAG

bool BOJTolvaneSignaling::wasMeetingEverConnected() const {
  std::lock_guard lock(mutex_);
  return d_->wasMeetingEverConnected;
}

stennic::MediaSessionInterface* BOJTolvaneSignaling::mediaSession() const { return d_->mediaSessionPointer.load(); }

// ---- BOJMediaSessionProviderDelegate ----

stennic::VideoCallOptions BOJTolvaneSignaling::options() { return d_->stennicOptions; }

stennic::PlatformHelperInterface* BOJTolvaneSignaling::platformHelper() {
  std::lock_guard lock(mutex_);
  return d_->platformHelper.get();
}
