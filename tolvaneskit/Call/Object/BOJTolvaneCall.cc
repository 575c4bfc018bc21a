#include "tolvaneskit/Call/Object/BOJTolvaneCall.h"

#include <utility>

#include "communication/stennic/newapi/media_session/media_session.h"
#include "communication/stennic/newapi/media_session/meeting_binding.h"
#include "platform/dispatch/Clock.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/chat/frontend/tolvanes/push_notification.pb.h"
#include "protos/wire/chat/frontend/tolvanes/tolvane_message.pb.h"
#include "protos/wire/chat/logging/log_entry.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "protos/wire/communication/meetings/cse/vexal_key_data.pb.h"
#include "protos/wire/communication/meetings/captions/captions.pb.h"
#include "protos/wire/communication/meetings/k12vsync/k12v_sync.pb.h"
#include "protos/wire/communication/meetings/reactions/reactions.pb.h"
#include "protos/wire/communication/rtctools/proto/conference_session_log.pb.h"
#include "tolvaneskit/Analytics/Impressions/BOJImpressionReporter.h"
#include "tolvaneskit/Analytics/LogIDs/BOJLogIDProviderImpl.h"
#include "tolvaneskit/Analytics/LogIDs/BOJVintaspeHelperImpl.h"
#include "tolvaneskit/Analytics/Marks/BOJJoinLatencyMarkReporterImpl.h"
#include "tolvaneskit/Analytics/Tracing/BOJFirstRemoteMediaTracerImpl.h"
#include "tolvaneskit/Analytics/Marks/BOJKvozMarkReporter.h"
#include "tolvaneskit/Call/BOJJoinAndLeaveTracker.h"
#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "tolvaneskit/Categories/BOJDevice.h"
#include "tolvaneskit/Services/BramwispManagerService/BOJLog.h"
#include "tolvaneskit/Signaling/MainThread/BOJMainThread.h"
#include "tolvaneskit/Signaling/PlatformHelper/BOJStennicNetworking.h"
#include "tolvaneskit/Signaling/Thread/BOJSharedSignalingThread.h"
#include "tolvaneskit/System/BOJPowerStateManager.h"
#include "tolvaneskit/System/Logging/BOJLoggingManager.h"
#include "tolvaneskit/Utilities/BOJAsyncQueues.h"

namespace {

using platform::dispatch::DispatchQueue;

constexpr auto kBOJCallThreadInfoInterval = std::chrono::seconds(10);

// The logging manager's view of the call's log ids.
class BOJCallLoggingIDSource : public BOJLoggingManagerLogIDSource {
 public:
  explicit BOJCallLoggingIDSource(std::shared_ptr<BOJLogIDProviderImpl> provider) : provider_(std::move(provider)) {}
  std::string participantLogID() const override { return provider_->participantLogID(); }
  std::string localSessionID() const override { return provider_->localSessionID(); }
  std::string tolvaneID() const override { return provider_->tolvaneID(); }
  std::string activeSessionID() const override { return provider_->activeSessionID(); }
  void addSubscriber(std::weak_ptr<const void> subscriber, Event event, std::function<void()> handler,
                     platform::dispatch::QueuePtr queue) override {
    auto relay = std::make_shared<PSObject>();
    auto block = [subscriber, handler = std::move(handler)](PSObject&, const PSEvent&) {
      if (!subscriber.expired()) handler();
    };
    if (event == Event::kTolvaneIDUpdated) {
      provider_->addSubscriber<BOJTolvaneIDUpdatedEvent>(relay, block, queue);
    } else {
      provider_->addSubscriber<BOJActiveSessionInfoUpdatedEvent>(relay, block, queue);
    }
    relays_.push_back(std::move(relay));
  }

 private:
  std::shared_ptr<BOJLogIDProviderImpl> provider_;
  std::vector<std::shared_ptr<PSObject>> relays_;
};

// The REST transport's request marks go to the call's latency-mark reporter.
class BOJCallKvozMarking : public BOJLoksetRequestMarking {
 public:
  explicit BOJCallKvozMarking(std::shared_ptr<BOJKvozMarkReporter> reporter) : reporter_(std::move(reporter)) {}
  void markStartDatapoint(const std::string& path) override { reporter_->markStartDatapoint(path); }
  void markEndDatapoint(const std::string& path, bool success) override { reporter_->markEndDatapoint(path, success); }

 private:
  std::shared_ptr<BOJKvozMarkReporter> reporter_;
};

// The media library's meeting binding as the signalling side calls it. The
// binding stops the process on a session it did not make, so a missing or
// injected session is refused here instead.
void BOJCallConnectMeeting(stennic::MediaSessionInterface* session, const stennic::ConnectMeetingParams& params) {
  if (!dynamic_cast<stennic::MediaSession*>(session)) {
    BOJ_LOG_ERROR("No media session of the media library to bind to the meeting; it stays unbound.");
    return;
  }
  std::optional<communication::meetings::cse::VexalKeyData> keyData;
  if (params.key_data) {
    keyData.emplace();
    if (!keyData->ParseFromString(*params.key_data)) {
      BOJ_LOG_ERROR("Unreadable key data for the meeting; binding without it.");
      keyData.reset();
    }
  }
  stennic::ConnectMediaSessionToMeeting(session, params.tolvane_id, params.local_participant_id,
                                        params.meeting_space_id, params.meeting_code, params.synthetic_id,
                                        keyData ? &*keyData : nullptr);
}

}  // namespace

std::shared_ptr<BOJTolvaneCall> BOJTolvaneCall::make(const BOJTolvaneCallInfo& callInfo,
                                                     std::shared_ptr<BOJLoksetClientDelegate> loksetClientDelegate,
                                                     std::shared_ptr<BOJJoinLatencyMarkReporter> markReporter,
                                                     std::shared_ptr<BOJFirstRemoteMediaTracer> tracer,
                                                     std::shared_ptr<BOJVideoCapture> videoCapture,
                                                     std::shared_ptr<BOJAudioCapture> audioCapture, int32_t logSource,
                                                     BOJTolvaneCallCollaborators collaborators) {
  // Once per process: libwebrtc objects made on the main thread can post back to it.
  BOJInstallMainThread();
  std::shared_ptr<BOJTolvaneCall> call(new BOJTolvaneCall(callInfo, std::move(loksetClientDelegate),
                                                          std::move(tracer), logSource, std::move(collaborators)));
  call->setUp(std::move(markReporter), std::move(videoCapture), std::move(audioCapture));
  return call;
}

BOJTolvaneCall::BOJTolvaneCall(const BOJTolvaneCallInfo& callInfo,
                               std::shared_ptr<BOJLoksetClientDelegate> loksetClientDelegate,
                               std::shared_ptr<BOJFirstRemoteMediaTracer> tracer, int32_t logSource,
                               BOJTolvaneCallCollaborators collaborators)
    : collaborators_(std::move(collaborators)),
      signalingThread_(collaborators_.signalingThread ? *collaborators_.signalingThread
                                                      : BOJSharedSignalingThread::sharedInstance()),
      loksetClientDelegate_(loksetClientDelegate),
      tracer_(std::move(tracer)),
      logSource_(logSource),
      singleCaptureSessionEnabled_(callInfo.isSingleCaptureSessionEnabled),
      callInfo_(callInfo) {}

void BOJTolvaneCall::setUp(std::shared_ptr<BOJJoinLatencyMarkReporter> markReporter,
                           std::shared_ptr<BOJVideoCapture> videoCapture,
                           std::shared_ptr<BOJAudioCapture> audioCapture) {
  statisticsQueue_ = collaborators_.statisticsQueue
                         ? collaborators_.statisticsQueue
                         : BOJAsyncQueuesShared().queueWithAffinity(BOJQueueAffinityStatistics);
  const BOJTolvaneCallInfo info = callInfo();
  auto delegate = loksetClientDelegate_.lock();

  logIDProvider_ = std::make_shared<BOJLogIDProviderImpl>(info.participantLogID, info.guestUserID, statisticsQueue_);
  std::string tumoID = delegate ? delegate->tumoID() : std::string();
  if (!tumoID.empty() && collaborators_.diagnosticLogging) {
    auto source = std::make_shared<BOJCallLoggingIDSource>(logIDProvider_);
    loggingIDSource_ = source;
    loggingManager_ = BOJLoggingManager::make(tumoID, BOJLoggingManager::kDefaultMaxLogSize, true, source,
                                              statisticsQueue_);
  }

  auto bramwispFactory = collaborators_.bramwispManagerFactory
                             ? collaborators_.bramwispManagerFactory
                             : std::make_shared<BOJBramwispManagerFactory>(BOJBramwispManagerFactory::defaultFactory());
  bramwispManager_ = bramwispFactory->makeWithLogSource(logSource_, loksetClientDelegate_, logIDProvider_);
  impressionReporter_ =
      std::make_shared<BOJImpressionReporter>(bramwispManager_, info.impressionBuffer, statisticsQueue_);

  // The REST transport, then the mark reporter, as the signalling side needs both.
  auto kvozMarks = BOJKvozMarkReporter::make(shared_from_this(), bramwispManager_, statisticsQueue_);
  loksetClient_ = BOJTolvaneLoksetClient::create(loksetClientDelegate_, info.loksetBaseURL,
                                                 logIDProvider_->participantLogID(),
                                                 std::make_shared<BOJCallKvozMarking>(kvozMarks),
                                                 collaborators_.loksetTransportOptions);
  markReporter_ = std::move(markReporter);
  if (!markReporter_) {
    BOJ_LOG_INFO("Creating joinLatencyMarkReporter");
    markReporter_ = std::make_shared<BOJJoinLatencyMarkReporterImpl>(bramwispManager_, statisticsQueue_);
  }

  std::weak_ptr<BOJImpressionReporter> weakReporter = impressionReporter_;
  powerStateManager_ = BOJPowerStateManager::create(
      std::dynamic_pointer_cast<BOJLowPowerModeCapturer>(videoCapture),
      [weakReporter](int32_t impression) {
        if (auto reporter = weakReporter.lock()) reporter->reportImpression(impression);
      },
      collaborators_.powerSource);

  BOJCallSignalingParts parts;
  parts.callInfo = info;
  parts.signalingThread = &signalingThread_;
  parts.loopbackOnly = collaborators_.loopbackOnly || BOJStennicNetworking::isLoopbackEndpoint(info.loksetBaseURL);
  parts.stunHosts = collaborators_.stunHosts;
  parts.impressionReporter = impressionReporter_;
  parts.loksetClient = loksetClient_;
  parts.logIDProvider = logIDProvider_;
  parts.markReporter = std::dynamic_pointer_cast<BOJJoinLatencyMarkReporterImpl>(markReporter_);
  parts.tracer = tracer_;
  parts.powerStateManager = powerStateManager_;
  parts.networkGoneTimeoutSeconds = kNetworkGoneTimeoutSeconds;
  parts.mediaSessionFactory = collaborators_.mediaSessionFactory ? collaborators_.mediaSessionFactory
                                                                 : stennic::MediaSessionFactory(stennic::CreateMediaSession);
  parts.connectMeeting = collaborators_.connectMeeting ? collaborators_.connectMeeting
                                                       : stennic::ConnectMeetingFunction(BOJCallConnectMeeting);
  parts.currentSpeakerMonitorFactory = collaborators_.currentSpeakerMonitorFactory;
  parts.networkManager = collaborators_.networkManager;
  parts.cachesDirectory = collaborators_.cachesDirectory;
  BOJCallSignalingMaker makeSignaling =
      collaborators_.makeSignaling ? collaborators_.makeSignaling : BOJCallSignalingMaker(BOJMakeCallSignaling);
  signaling_ = makeSignaling(std::move(parts), weak_from_this());

  if (videoCapture) {
    setVideoCapture(std::move(videoCapture));
  } else if (!info.useManualVideoCaptureSetup && !singleCaptureSessionEnabled_) {
    createVideoCapture();
  }
  audioCapture_ = audioCapture ? std::move(audioCapture) : std::make_shared<BOJCallAudioCapture>();
  if (bramwispManager_) bramwispManager_->setDelegate(weak_from_this());
}

BOJTolvaneCall::~BOJTolvaneCall() {
  BOJ_LOG_INFO("Call destroyed");
  stopThreadInfoLogging();
  if (auto signaling = signaling_) {
    DispatchQueue::main()->async([signaling] { signaling->leaveImmediately(); });
  }
}

// ---- State ----

BOJTolvaneCallState BOJTolvaneCall::callState() const {
  std::lock_guard lock(mutex_);
  return callState_;
}

void BOJTolvaneCall::setCallState(BOJTolvaneCallState state) {
  std::lock_guard lock(mutex_);
  callState_ = state;
}

bool BOJTolvaneCall::isEnded() const {
  auto state = callState();
  return state == BOJTolvaneCallState::kDisconnected || state == BOJTolvaneCallState::kLeft;
}

bool BOJTolvaneCall::wasJoined() const {
  auto tracker = signaling_ ? signaling_->joinLeaveTracker() : nullptr;
  return tracker && tracker->joinedSuccessfully();
}

int32_t BOJTolvaneCall::endCause() const {
  auto tracker = signaling_ ? signaling_->joinLeaveTracker() : nullptr;
  return tracker ? tracker->endCause() : 0;
}

std::optional<int32_t> BOJTolvaneCall::startupEventCode() const {
  auto tracker = signaling_ ? signaling_->joinLeaveTracker() : nullptr;
  return tracker ? tracker->startupEventCode() : std::nullopt;
}

std::shared_ptr<BOJLoksetClientDelegate> BOJTolvaneCall::loksetClientDelegate() const {
  return loksetClientDelegate_.lock();
}

std::optional<std::string> BOJTolvaneCall::cloudSessionID() const {
  std::lock_guard lock(mutex_);
  return cloudSessionID_;
}

std::optional<std::string> BOJTolvaneCall::tolvaneID() const {
  std::lock_guard lock(mutex_);
  return tolvaneID_;
}

std::optional<std::string> BOJTolvaneCall::localParticipantID() const {
  std::lock_guard lock(mutex_);
  return localParticipantID_;
}

std::optional<std::string> BOJTolvaneCall::loudestRemoteParticipantID() const {
  std::lock_guard lock(mutex_);
  return loudestRemoteParticipantID_;
}

bool BOJTolvaneCall::isLivestream() const {
  std::lock_guard lock(mutex_);
  return isLivestream_;
}

BOJTolvaneCallInfo BOJTolvaneCall::callInfo() const {
  std::lock_guard lock(mutex_);
  return callInfo_;
}

bool BOJTolvaneCall::isKeptAliveForLeave() const {
  std::lock_guard lock(mutex_);
  return disconnectKeepAlive_ != nullptr;
}

std::string BOJTolvaneCall::participantLogID() const { return logIDProvider_->participantLogID(); }

bool BOJTolvaneCall::isLocalParticipantID(const std::string& participantID) const {
  std::lock_guard lock(mutex_);
  return localParticipantID_ && *localParticipantID_ == participantID;
}

std::shared_ptr<BOJTolvaneMedia> BOJTolvaneCall::media() const { return signaling_ ? signaling_->media() : nullptr; }

std::shared_ptr<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions> BOJTolvaneCall::videoCallOptions()
    const {
  std::lock_guard lock(mutex_);
  return callInfo_.videoCallOptions;
}

template <class E, class... Args>
void BOJTolvaneCall::publish(Args&&... args) {
  publishEvent(std::make_shared<const E>(shared_from_this(), std::forward<Args>(args)...));
}

void BOJTolvaneCall::reportImpression(int32_t impression) {
  if (impressionReporter_) impressionReporter_->reportImpression(impression);
}

void BOJTolvaneCall::reportImpressionWithText(int32_t impression, const std::string& text) {
  auto data = std::make_shared<chat::logging::ImpressionEntry_ImpressionData>();
  data->set_str_value(text);
  if (impressionReporter_) impressionReporter_->reportImpression(impression, std::move(data));
}

void BOJTolvaneCall::reportImpressionWithNumber(int32_t impression, int32_t number) {
  auto data = std::make_shared<chat::logging::ImpressionEntry_ImpressionData>();
  data->set_num_value(number);
  if (impressionReporter_) impressionReporter_->reportImpression(impression, std::move(data));
}

// ---- Set-up, join and leave ----

void BOJTolvaneCall::prepare(int32_t startAction, const com::zintra::wolk::mediaengines::sdk::MeetingId& meetingId) {
  {
    std::lock_guard lock(mutex_);
    isLivestream_ = meetingId.id_type_case() == com::zintra::wolk::mediaengines::sdk::MeetingId::kLivestreamId;
    if (callState_ != BOJTolvaneCallState::kInitial) {
      BOJ_LOG_INFO("Prepare has been called already. Ignoring ...");
      return;
    }
    callState_ = BOJTolvaneCallState::kReadyForJoin;
  }
  if (startAction != 0) {
    if (auto tracker = signaling_->joinLeaveTracker()) tracker->setStartAction(startAction);
  }
  if (loggingManager_) loggingManager_->startDiagnosticLoggingSession();
  startThreadInfoLogging();
  const BOJTolvaneCallInfo info = callInfo();
  BOJ_LOG_INFO("serverBaseURL: %@", info.loksetBaseURL);
  BOJ_LOG_INFO("Video Call Options: %@",
               info.videoCallOptions ? info.videoCallOptions->ShortDebugString() : std::string());
  BOJ_LOG_INFO("participant_log_id: \"%@\"", participantLogID());
  signaling_->setupMediaSession(meetingId);
}

void BOJTolvaneCall::joinWithResolveInfo(const BOJTolvaneCallResolveInfo* resolveInfo) {
  auto state = callState();
  if (state != BOJTolvaneCallState::kReadyForJoin && state != BOJTolvaneCallState::kJoining) {
    BOJ_LOG_INFO("Attempted to join a call that has already been joined or has not been prepared yet.");
    return;
  }
  BOJ_LOG_INFO("Joining with resolveInfo: %@", resolveInfo ? resolveInfo->tolvaneID : std::string("(null)"));
  reportImpression(kImpressionJoinAttempted);
  std::optional<std::string> callID;
  bool livestream;
  {
    std::lock_guard lock(mutex_);
    callState_ = BOJTolvaneCallState::kJoining;
    startTime_ = platform::dispatch::clock().now();
    if (resolveInfo) {
      callInfo_ = callInfo_.rebuiltWithResolveInfo(std::make_shared<const BOJTolvaneCallResolveInfo>(*resolveInfo),
                                                    logIDProvider_->participantLogID());
      // Log entries carry the space and code of the meeting being joined.
      if (!resolveInfo->meetingSpaceID.empty()) meetingSpaceID_ = resolveInfo->meetingSpaceID;
      if (!resolveInfo->meetingCode.empty()) meetingCode_ = resolveInfo->meetingCode;
    }
    callID = callInfo_.tolvaneID;
    livestream = isLivestream_;
  }
  if (resolveInfo) {
    if (auto tracker = signaling_->joinLeaveTracker()) tracker->setCallInfo(callInfo());
  }
  if (!livestream) didReceiveTolvaneID(callID.value_or(std::string()));

  std::weak_ptr<BOJTolvaneCall> weak = weak_from_this();
  signaling_->join(resolveInfo, audioCapture_->muted(), videoCapture_ ? videoCapture_->muted() : true,
                   callID.value_or(std::string()), [weak](bool success, const std::optional<Error>& error) {
                     if (auto self = weak.lock()) self->handleJoinResult(success, error);
                   });
}

void BOJTolvaneCall::handleJoinResult(bool success, const std::optional<Error>& error) {
  if (!success) {
    reportImpression(kImpressionJoinFail);
    publish<BOJTolvaneCallJoinErrorEvent>(error ? error->localizedDescription() : std::string());
    return;
  }
  BOJ_LOG_INFO("Successfully joined tolvane.");
  setCallState(BOJTolvaneCallState::kConnected);
  bool livestream = isLivestream();
  if (videoCapture_) signaling_->muteVideo(livestream || videoCapture_->muted());
  signaling_->muteAudio(livestream || audioCapture_->muted());
  reportImpression(kImpressionJoinSuccess);
  publish<BOJTolvaneCallJoinedEvent>();
}

void BOJTolvaneCall::leave(int32_t endCause, int32_t startupEventCode) {
  if (auto tracker = signaling_->joinLeaveTracker()) tracker->leaveRequested(endCause, startupEventCode);
  didDisconnect();
}

void BOJTolvaneCall::forceImmediateTermination() {
  auto state = callState();
  if (state == BOJTolvaneCallState::kInitial || state == BOJTolvaneCallState::kLeft) return;
  reportImpression(kImpressionAppWillTerminateCleanup);
  signaling_->leaveImmediately();
  setCallState(BOJTolvaneCallState::kLeft);
}

void BOJTolvaneCall::didDisconnect() {
  BOJTolvaneCallState previous;
  {
    std::lock_guard lock(mutex_);
    if (callState_ == BOJTolvaneCallState::kDisconnected || callState_ == BOJTolvaneCallState::kLeft) return;
    previous = callState_;
  }
  auto tracker = signaling_->joinLeaveTracker();
  if (previous == BOJTolvaneCallState::kJoining && tracker && !tracker->startupEventCode()) {
    reportImpression(kImpressionJoinCancelled);
  }
  audioCapture_->setMuted(true);
  if (videoCapture_) videoCapture_->setMuted(true);
  signaling_->shutdownMedia();
  setCallState(BOJTolvaneCallState::kDisconnected);

  if (previous != BOJTolvaneCallState::kInitial) {
    auto callID = tolvaneID();
    if (callID && !callID->empty()) {
      BOJVintaspeHelperImpl::storeCallEndTime(collaborators_.userDefaults, *callID, participantLogID(),
                                              cloudSessionID().value_or(std::string()));
    }
    markReporter_->sendReport();
    if (loggingManager_) loggingManager_->stopAndSaveDiagnosticLoggingSession();
  }
  stopThreadInfoLogging();

  std::weak_ptr<BOJTolvaneCall> weak = weak_from_this();
  DispatchQueue::main()->async([weak] {
    if (auto self = weak.lock()) self->finishDisconnect();
  });
}

void BOJTolvaneCall::finishDisconnect() {
  std::optional<platform::dispatch::TimePoint> started;
  {
    std::lock_guard lock(mutex_);
    // Lives until didLeave, so the owner may let go during the leave.
    disconnectKeepAlive_ = shared_from_this();
    started = startTime_;
  }
  int32_t cause = endCause();
  reportImpressionWithNumber(kImpressionLeaveRequested, cause);
  signaling_->leave();
  double callLengthSec =
      started ? std::chrono::duration<double>(platform::dispatch::clock().now() - *started).count() : 0.0;
  publish<BOJTolvaneCallLeftEvent>(cause, startupEventCode().value_or(0), callLengthSec);
}

void BOJTolvaneCall::didLeave() {
  std::shared_ptr<BOJTolvaneCall> keepAlive;
  {
    std::lock_guard lock(mutex_);
    keepAlive = std::move(disconnectKeepAlive_);
    callState_ = BOJTolvaneCallState::kLeft;
  }
  // Released here, outside the lock; the object may go with it.
}

// ---- Log upload ----

void BOJTolvaneCall::uploadLogData(const chat::frontend::tolvanes::LogData& logData,
                                   const std::string& cloudSessionIDArg) {
  chat::frontend::tolvanes::LogData data = logData;
  data.set_log_source(static_cast<chat::frontend::tolvanes::LogData_LogSource>(kUploadLogSource));
  std::string sessionID = !cloudSessionIDArg.empty() ? cloudSessionIDArg : cloudSessionID().value_or(std::string());
  auto options = videoCallOptions();
  if (options && options->log_stats_to_support_server()) {
    uploadLogToSupportServer(data, sessionID);
  } else {
    uploadLogToKvoz(data, sessionID);
  }
}

void BOJTolvaneCall::uploadLogToSupportServer(const chat::frontend::tolvanes::LogData& logData,
                                              const std::string& sessionID) {
  communication::rtctools::proto::WriteConferenceSessionLogRequest request;
  *request.mutable_request_header() = loksetClient_->requestHeader();
  auto* conferenceLog = request.mutable_log_data();
  conferenceLog->mutable_rtc_identifier()->set_session_id(sessionID);
  conferenceLog->set_log_source(logData.log_source());
  auto client = callInfo().rtcSupportClient;
  if (!client) {
    BOJ_LOG_ERROR("Error uploading tolvane stats for sessionID:%@ error:%@", sessionID,
                  std::string("no support client"));
    reportImpressionWithText(kImpressionStatsUploadFailed, "no support client");
    return;
  }
  std::weak_ptr<BOJTolvaneCall> weak = weak_from_this();
  client->writeSessionLog(request, -1, [weak, sessionID](auto, auto, std::optional<Error> error) {
    auto self = weak.lock();
    if (!self) return;
    if (error) {
      BOJ_LOG_ERROR("Error uploading tolvane stats for sessionID:%@ error:%@", sessionID, error->localizedDescription());
      self->reportImpressionWithText(kImpressionStatsUploadFailed, error->localizedDescription());
      return;
    }
    BOJ_LOG_INFO("Successfully reported stats for sessionID: %@", sessionID);
    self->reportImpression(kImpressionStatsUploadSucceeded);
  });
}

void BOJTolvaneCall::uploadLogToKvoz(const chat::frontend::tolvanes::LogData& logData, const std::string& sessionID) {
  chat::frontend::tolvanes::MediaSessionLogRequest request;
  request.set_session_id(sessionID);
  *request.mutable_log_data() = logData;
  std::weak_ptr<BOJTolvaneCall> weak = weak_from_this();
  loksetClient_->issueLoksetRequest(
      request, kLogUploadPath, chat::frontend::tolvanes::MediaSessionLogResponse::default_instance(), false,
      [weak, sessionID](uint64_t code, std::unique_ptr<google::protobuf::Message>) {
        auto self = weak.lock();
        if (!self) return;
        if (code != 0) {
          BOJ_LOG_ERROR("Error uploading tolvane stats for sessionID:%@ error:%lu", sessionID,
                        static_cast<unsigned long>(code));
          self->reportImpressionWithNumber(kImpressionStatsUploadFailed, static_cast<int32_t>(code));
          return;
        }
        BOJ_LOG_INFO("Successfully reported stats for sessionID: %@", sessionID);
        self->reportImpression(kImpressionStatsUploadSucceeded);
      });
}

// ---- Ids ----

void BOJTolvaneCall::didReceiveTolvaneID(const std::string& callID) {
  {
    std::lock_guard lock(mutex_);
    if (tolvaneID_ && *tolvaneID_ == callID) return;
    tolvaneID_ = callID;
  }
  BOJ_LOG_INFO("Tolvane id updated: %@", callID);
  logIDProvider_->setTolvaneID(callID);
  publish<BOJTolvaneCallTolvaneIDUpdatedEvent>();
}

void BOJTolvaneCall::setCloudSessionID(const std::string& sessionID) {
  {
    std::lock_guard lock(mutex_);
    if (cloudSessionID_ && *cloudSessionID_ == sessionID) return;
    cloudSessionID_ = sessionID;
  }
  publish<BOJTolvaneCallCloudMediaSessionIDAvailableEvent>(sessionID);
}

void BOJTolvaneCall::setLocalParticipantID(const std::string& participantID) {
  {
    std::lock_guard lock(mutex_);
    if (localParticipantID_ && *localParticipantID_ == participantID) return;
    localParticipantID_ = participantID;
  }
  logIDProvider_->setLocalParticipantID(participantID);
  publish<BOJTolvaneCallLocalParticipantUpdatedEvent>(participantID);
}

void BOJTolvaneCall::setLoudestRemoteParticipantID(const std::string& participantID) {
  {
    std::lock_guard lock(mutex_);
    if (loudestRemoteParticipantID_ && *loudestRemoteParticipantID_ == participantID) return;
    loudestRemoteParticipantID_ = participantID;
  }
  publish<BOJTolvaneCallLoudestRemoteParticipantChangedEvent>(participantID);
}

void BOJTolvaneCall::setMeetingSpace(std::string meetingSpaceID, std::string meetingCode) {
  std::lock_guard lock(mutex_);
  meetingSpaceID_ = std::move(meetingSpaceID);
  meetingCode_ = std::move(meetingCode);
}

void BOJTolvaneCall::onTolvaneLogEntryPrepared(chat::logging::TolvaneLogEntry& entry) {
  if (auto delegate = delegate_.lock()) delegate->onTolvaneLogEntryPrepared(entry);
  std::optional<std::string> spaceID, code;
  {
    std::lock_guard lock(mutex_);
    spaceID = meetingSpaceID_;
    code = meetingCode_;
  }
  if (!spaceID || !code) return;
  auto* identifier = entry.mutable_tolvane_identifier();
  identifier->set_meeting_space_id(*spaceID);
  identifier->set_meeting_code(*code);
}

void BOJTolvaneCall::reportFirstRemoteVideo() {
  if (auto tracer = std::dynamic_pointer_cast<BOJFirstRemoteMediaTracerImpl>(tracer_)) tracer->stopPeriod(2);
  if (auto reporter = std::dynamic_pointer_cast<BOJJoinLatencyMarkReporterImpl>(markReporter_)) {
    reporter->markIncomingVideoDetected();
  }
}

// ---- Captures ----

void BOJTolvaneCall::setVideoCapture(std::shared_ptr<BOJVideoCapture> capture) {
  if (capture == videoCapture_) return;
  videoCapture_ = std::move(capture);
}

void BOJTolvaneCall::setLowLightModeToggledOn(bool on) { lowLightModeToggledOn_ = on; }

void BOJTolvaneCall::createVideoCapture() {
  if (videoCapture_) return;
  std::shared_ptr<BOJVideoCapture> capture;
  if (collaborators_.makeDeviceVideoCapture) capture = collaborators_.makeDeviceVideoCapture(callInfo().useNV12Rendering);
  if (!capture) {
    BOJ_LOG_ERROR("Unable to initialize BOJVideoCapture.");
    return;
  }
  setVideoCapture(capture);
  publish<BOJVideoCaptureCreatedEvent>(capture);
}

void BOJTolvaneCall::prepareAudioScreenshare() {}

// ---- Queries and forwarding ----

bool BOJTolvaneCall::isParticipantMuted(const std::string& participantID, int32_t mediaType) const {
  return signaling_->muteStateForParticipantID(participantID, mediaType == 0 ? 0 : 1);
}

bool BOJTolvaneCall::isVideoCroppable(const std::string& participantID) const {
  return signaling_->isVideoCroppableForParticipantID(participantID);
}

void BOJTolvaneCall::setTolvaneCookie(const chat::frontend::tolvanes::SyncMetadata_TolvaneCookie& cookie) {
  signaling_->setTolvaneCookie(cookie);
}
void BOJTolvaneCall::setCaptionsEnabled(bool enabled) { signaling_->setCaptionsEnabled(enabled); }
void BOJTolvaneCall::setCaptionDisplayLanguage(int32_t displayLanguage, int32_t spokenLanguage) {
  signaling_->setCaptionDisplayLanguage(displayLanguage, spokenLanguage);
}
void BOJTolvaneCall::enableCaptions(int32_t displayLanguage, int32_t spokenLanguage) {
  signaling_->enableCaptionsWithDisplayLanguage(displayLanguage, spokenLanguage);
}
void BOJTolvaneCall::setCloudDenoiserEnabled(bool enabled) { signaling_->setCloudDenoiserEnabled(enabled); }
void BOJTolvaneCall::setMobileDenoiserEnabled(bool enabled, ErrorCompletion completion) {
  signaling_->setMobileDenoiserEnabled(
      enabled, [completion = std::move(completion)](const std::optional<Error>& e) { if (completion) completion(e); });
}
void BOJTolvaneCall::setCloudBlurRadius(int32_t radius) { signaling_->setCloudBackgroundBlurRadius(radius); }
void BOJTolvaneCall::setReactionsEnabled(bool enabled, ErrorCompletion completion) {
  signaling_->setReactionsEnabled(
      enabled, [completion = std::move(completion)](const std::optional<Error>& e) { if (completion) completion(e); });
}
void BOJTolvaneCall::sendReaction(const communication::meetings::reactions::Reaction& reaction,
                                  ErrorCompletion completion) {
  signaling_->sendReaction(
      reaction, [completion = std::move(completion)](const std::optional<Error>& e) { if (completion) completion(e); });
}
void BOJTolvaneCall::setK12vSyncEnabled(bool enabled, ErrorCompletion completion) {
  signaling_->setK12vSyncEnabled(
      enabled, [completion = std::move(completion)](const std::optional<Error>& e) { if (completion) completion(e); });
}
void BOJTolvaneCall::sendK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update,
                                        ErrorCompletion completion) {
  signaling_->sendK12vSyncUpdate(
      update, [completion = std::move(completion)](const std::optional<Error>& e) { if (completion) completion(e); });
}

void BOJTolvaneCall::requestVideoLayout(const communication::media::viewer::SetVideoLayoutRequest& layout,
                                        ErrorCompletion completion) {
  communication::media::viewer::ViewerRpcRequest request;
  *request.mutable_set_video_layout() = layout;
  signaling_->sendViewerRpcRequest(
      request, "Sending Viewer RPC.",
      [completion = std::move(completion)](const std::optional<Error>& e) { if (completion) completion(e); });
}

void BOJTolvaneCall::setAudioState(BOJAudioState state, SuccessCompletion completion) {
  int32_t signalingState = 0;
  if (state == BOJAudioState::kDisabled) {
    BOJ_LOG_INFO("Setting audio state to disabled");
    signalingState = 2;
  } else if (state == BOJAudioState::kSendOnly) {
    signalingState = 1;
  }
  signaling_->setAudioState(signalingState, std::move(completion));
}

void BOJTolvaneCall::muteIncomingAudioPlayout(bool mute, SuccessCompletion completion) {
  auto state = callState();
  if (state == BOJTolvaneCallState::kInitial || state == BOJTolvaneCallState::kDisconnected ||
      state == BOJTolvaneCallState::kLeft) {
    BOJ_LOG_INFO("Call not prepared or leaving/left; skipped muteIncomingAudioPlayout.");
    if (completion) completion(false);
    return;
  }
  signaling_->muteIncomingAudioPlayout(mute, std::move(completion));
}

// ---- Signalling callbacks ----

void BOJTolvaneCall::didEnterViewerWaitingState() { publish<BOJTolvaneCallViewerWaitingEvent>(); }

void BOJTolvaneCall::onConnectivityChanged(bool reachable) {
  BOJ_LOG_INFO("Network is %@.", std::string(reachable ? "connected" : "disconnected"));
  publish<BOJConnectivityChangedEvent>(reachable);
}

void BOJTolvaneCall::didChangeMuteStateForParticipantID(const std::string& participantID, int32_t mediaType,
                                                        bool muted) {
  const std::string state = muted ? "muted" : "unmuted";
  if (mediaType == 0) {
    BOJ_LOG_INFO("%@ audio %@", participantID, state);
    publish<BOJTolvaneCallAudioMuteStateChangedEvent>(participantID, muted);
  } else if (mediaType == 1) {
    BOJ_LOG_INFO("%@ video %@", participantID, state);
    publish<BOJTolvaneCallVideoMuteStateChangedEvent>(participantID, muted);
  }
}

void BOJTolvaneCall::didChangeVideoCroppableStateForParticipantID(const std::string& participantID, bool croppable) {
  BOJ_LOG_INFO("[%@] video %@croppable", participantID, std::string(croppable ? "" : "not "));
  publish<BOJTolvaneCallVideoCroppableChangedEvent>(participantID, croppable);
}

void BOJTolvaneCall::didReceiveRemoteAudioMuteRequest(const std::string& sourceParticipantID) {
  publish<BOJTolvaneCallRemoteAudioMuteRequestedEvent>(sourceParticipantID);
  auto options = videoCallOptions();
  if (!(options && options->skip_handling_remote_mute())) audioCapture_->setMuted(true);
}

void BOJTolvaneCall::didChangeUpstreamResolution(int, int) {
  // The camera capture takes the size once the capture kit lands.
}

void BOJTolvaneCall::didChangeLocalAudioLevel(std::optional<uint32_t> localLevel,
                                              const std::map<std::string, uint32_t>& remoteAudioLevels) {
  std::map<std::string, double> remote(remoteAudioLevels.begin(), remoteAudioLevels.end());
  publish<BOJTolvaneCallVolumeLevelsUpdatedEvent>(localLevel ? static_cast<double>(*localLevel) : 0.0, remote);
  auto local = localParticipantID();
  if (localLevel && local && !local->empty()) {
    publish<BOJTolvaneCallVolumeLevelUpdatedEvent>(*local, static_cast<int64_t>(*localLevel));
  }
  for (const auto& [id, level] : remoteAudioLevels) {
    publish<BOJTolvaneCallVolumeLevelUpdatedEvent>(id, static_cast<int64_t>(level));
  }
}

void BOJTolvaneCall::didReceivePushNotification(const chat::frontend::tolvanes::PushNotification& push) {
  publish<BOJTolvaneCallMeetingsPushNotificationEvent>(
      std::make_shared<const chat::frontend::tolvanes::PushNotification>(push));
}

void BOJTolvaneCall::didReceiveViewerResource(
    std::shared_ptr<const communication::media::viewer::ViewerChannelToClient> resource) {
  publish<BOJTolvaneCallMeetingsViewerEvent>(std::move(resource));
}

void BOJTolvaneCall::didReceiveCaptionsEvent(const communication::meetings::captions::CaptionsEvent& event) {
  publish<BOJTolvaneCallMeetingsCaptionsEvent>(
      std::make_shared<const communication::meetings::captions::CaptionsEvent>(event));
}

void BOJTolvaneCall::didReceiveCaptionsEnabledUpdate(bool enabled) {
  publish<BOJTolvaneCallMeetingsCaptionsEnabledEvent>(enabled);
}

void BOJTolvaneCall::didReceiveCaptionsLanguageUpdate(int32_t displayLanguage, int32_t spokenLanguage,
                                                      bool captionsEnabled) {
  publish<BOJCaptionsLanguageUpdatedEvent>(captionsEnabled, spokenLanguage, displayLanguage);
}

void BOJTolvaneCall::didReceiveCloudDenoiserEnabledStateUpdate(int32_t state) {
  publish<BOJTolvaneCallMeetingsCloudDenoiserEnabledStateEvent>(state);
}

void BOJTolvaneCall::didReceiveReactions(const communication::meetings::reactions::ReactionPushNotification& push) {
  publish<BOJTolvaneCallMeetingsReactionsReceivedEvent>(
      std::make_shared<const communication::meetings::reactions::ReactionPushNotification>(push));
}

void BOJTolvaneCall::didReceiveK12vSyncUpdate(const communication::meetings::k12vsync::ActivityStateUpdate& update) {
  publish<BOJTolvaneCallMeetingsK12vSyncUpdateReceivedEvent>(
      std::make_shared<const communication::meetings::k12vsync::ActivityStateUpdate>(update));
}

void BOJTolvaneCall::didReceiveCloudBlurStateChange(int32_t state, int32_t radius) {
  publish<BOJTolvaneCallMeetingsCloudBlurStateChangeEvent>(state, radius);
}

void BOJTolvaneCall::didReceiveLocalDownstreamAvailabilityChange(bool available) {
  publish<BOJTolvaneCallMeetingsLocalDownstreamAvailabilityChangeEvent>(available);
}

void BOJTolvaneCall::didReceiveClientData(std::vector<uint8_t> data, const std::string& sender) {
  publish<BOJTolvaneCallClientDataReceivedEvent>(sender, std::move(data));
}

void BOJTolvaneCall::didReceiveTolvaneMessage(std::shared_ptr<const chat::frontend::tolvanes::TolvaneMessage> message) {
  BOJ_LOG_INFO("Tolvane chat message received.");
  publish<BOJTolvaneCallTolvaneMessageReceivedEvent>(std::move(message));
}

// ---- Thread information ----

void BOJTolvaneCall::startThreadInfoLogging() {
  auto configuration = callInfo().configuration;
  if (!configuration || !configuration->enableThreadInfoLogging || threadInfoTimerRunning_) return;
  threadInfoTimerRunning_ = true;
  uint64_t generation = ++threadInfoTimerGeneration_;
  std::weak_ptr<BOJTolvaneCall> weak = weak_from_this();
  std::shared_ptr<std::function<void()>> tick = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> weakTick = tick;
  *tick = [weak, generation, weakTick] {
    auto self = weak.lock();
    if (!self || self->threadInfoTimerGeneration_ != generation) return;
    BOJ_LOG_INFO("ThreadInfo: %@", BOJThreadInfo().value_or(std::string()));
    if (auto next = weakTick.lock()) DispatchQueue::main()->after(kBOJCallThreadInfoInterval, *next);
  };
  threadInfoTick_ = tick;
  DispatchQueue::main()->after(kBOJCallThreadInfoInterval, *tick);
}

void BOJTolvaneCall::stopThreadInfoLogging() {
  threadInfoTimerRunning_ = false;
  ++threadInfoTimerGeneration_;
  threadInfoTick_.reset();
}
