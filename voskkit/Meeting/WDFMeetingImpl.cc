#include "voskkit/Meeting/WDFMeetingImpl.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/meeting_id.pb.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/logic/meetings_join_state.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "tolvaneskit/Call/BOJCallReporters.h"
#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"
#include "tolvaneskit/Call/BOJTolvaneCallEvents.h"
#include "tolvaneskit/Call/BOJTolvaneCallInfo.h"
#include "tolvaneskit/Call/BOJTolvaneCalling.h"
#include "voskkit/Meeting/WDFMeetingImplInternal.h"
#include "voskkit/Signaling/WDFEnvironmentUtil.h"
#include "voskkit/Signaling/WDFMeetingDependenciesFactory.h"
#include "voskkit/Signaling/WDFStatefulHeaderManager.h"
#include "voskkit/Usage/WDFBramwispManager.h"
#include "voskkit/Values/WDFMeetingEvents.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace {

namespace v1 = zintra::rtc::meetings::v1;

// The end cause and start-up event code a released meeting leaves with.
constexpr int32_t kMeetingImplReleaseEndCause = 0;
constexpr int32_t kMeetingImplReleaseStartupEventCode = 219;

std::mutex& fallbackAuthDelegateMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<BOJLoksetClientDelegate>& fallbackAuthDelegateValue() {
  static auto* delegate = new std::shared_ptr<BOJLoksetClientDelegate>();
  return *delegate;
}

}  // namespace

void WDFMeetingImpl::setFallbackAuthDelegate(std::shared_ptr<BOJLoksetClientDelegate> delegate) {
  std::lock_guard<std::mutex> lock(fallbackAuthDelegateMutex());
  fallbackAuthDelegateValue() = std::move(delegate);
}

std::shared_ptr<BOJLoksetClientDelegate> WDFMeetingImpl::fallbackAuthDelegate() {
  std::lock_guard<std::mutex> lock(fallbackAuthDelegateMutex());
  return fallbackAuthDelegateValue();
}

std::shared_ptr<WDFMeetingImpl> WDFMeetingImpl::make(WDFMeetingImplParams params) {
  auto meeting = std::make_shared<WDFMeetingImpl>(std::move(params));
  if (!meeting->initialize()) return nullptr;
  return meeting;
}

WDFMeetingImpl::WDFMeetingImpl(WDFMeetingImplParams params) : params_(std::move(params)) {}

bool WDFMeetingImpl::initialize() {
  WDFMeetingDependenciesFactory& deps = *params_.dependencies;
  meetingInfo_ = params_.meetingInfo;
  if (meetingInfo_ && !meetingInfo_->authDelegate) {
    if (auto fallback = fallbackAuthDelegate()) {
      auto withDelegate = std::make_shared<WDFMeetingInfo>(*meetingInfo_);
      withDelegate->authDelegate = std::move(fallback);
      meetingInfo_ = std::move(withDelegate);
    }
  }
  delegate_ = params_.delegate;
  const WDFMeetingInfo& info = *meetingInfo_;

  headerManager_ = deps.makeStatefulHeaderManager();
  grpcClient_ = params_.grpcClient;
  if (!grpcClient_) {
    grpcClient_ = deps.makeGRPCClient(
        {info.meetingsClientEnvironment, info.lasClientEnvironment, info.rtcSupportEnvironment});
  }
  startAction_ = info.startAction;
  markReporter_ = params_.joinLatencyMarkReporter;
  bramwispManager_ = params_.bramwispManager;
  tracer_ = params_.tracer;
  if (!markReporter_) {
    EUK_LOG_INFO("Creating joinLatencyMarkReporter");
    if (!bramwispManager_) bramwispManager_ = deps.makeBramwispManager(meetingInfo_);
    markReporter_ = deps.makeJoinLatencyMarkReporter(bramwispManager_);
  }
  if (!tracer_) tracer_ = deps.makeFirstRemoteMediaTracer(info.isFirstRemoteMediaTracingEnabled);
  call_ = params_.call;
  impressionReporter_ = deps.makeImpressionReporter(bramwispManager_, info.impressionBuffer);
  requestSender_ = deps.makeRequestSender(meetingInfo_, info.authDelegate, impressionReporter_, headerManager_,
                                          grpcClient_);

  if (!call_) {
    BOJTolvaneCallInfo callInfo;
    callInfo.videoCallOptions = info.videoCallOptions;
    callInfo.participantLogID = info.participantLogID;
    callInfo.guestUserID = info.uuidPerAppInstall.value_or("");
    callInfo.loksetBaseURL = WDFEnvironmentUtil::loksetBaseURLForEnvironment(info.mediaClientEnvironment);
    callInfo.useManualVideoCaptureSetup = info.useManualVideoCaptureSetup;
    callInfo.impressionBuffer = info.impressionBuffer;
    callInfo.layoutInfoStats = info.layoutInfoStats;
    callInfo.liveSharingStatsProvider = info.liveSharingStatsProvider;
    callInfo.configuration = info.tolvaneConfiguration;
    callInfo.isSingleCaptureSessionEnabled = info.isSingleCaptureSessionEnabled;
    callInfo.isServerSideInitialRemoteMediaStateEnabled = info.isServerSideInitialRemoteMediaStateEnabled;
    callInfo.sessionClient = deps.makeSessionClient(grpcClient_, requestSender_);
    callInfo.rtcSupportClient = deps.makeRTCSupportClient(grpcClient_, requestSender_);
    callInfo.lasClient = deps.makeLASClient(grpcClient_, requestSender_);
    call_ = deps.makeCall(callInfo, info.authDelegate, markReporter_, tracer_, info.videoCapture, info.audioCapture,
                          info.logSource);
  }
  if (!call_) {
    EUK_LOG_ERROR("No call could be made for the meeting; it cannot be used.");
    return false;
  }

  if (auto lokset = call_->loksetClientDelegate()) isGuestUser_ = lokset->isGuestUser().value_or(false);

  auto self = shared_from_this();
  call_->addSubscriber<BOJTolvaneCallLeftEvent>(
      self, [](WDFMeetingImpl& meeting, const BOJTolvaneCallLeftEvent& event) { meeting.handleCallLeftEvent(event); });

  collections_ = deps.makeCollections(grpcClient_, requestSender_, impressionReporter_, meetingInfo_, headerManager_);
  collections_->setDelegate(std::weak_ptr<WDFCollectionsSyncDelegate>(self));

  leaveHandler_ = std::make_shared<WDFMeetingLeaveHandler>(impressionReporter_);
  leaveHandler_->setDelegate(std::weak_ptr<WDFMeetingLeaveHandlerDelegate>(self));

  maxKnockingProgressChecks_ =
      static_cast<int64_t>(std::trunc(info.videoCallOptions->knocking_timeout_seconds() / 3.0));

  multiModerationHelper_ = deps.makeMultiModerationHelper(collections_);
  return true;
}

WDFMeetingImpl::~WDFMeetingImpl() {
  cancelProgressCheckTimer();
  // Nobody is left to hear the call end: tell it to leave once the meeting is
  // gone.
  if (call_ && !call_->isEnded()) {
    platform::dispatch::DispatchQueue::main()->async([call = call_] {
      call->leave(kMeetingImplReleaseEndCause, kMeetingImplReleaseStartupEventCode);
    });
  }
}

// ---- State ----

std::shared_ptr<BOJBramwispManager> WDFMeetingImpl::bramwispManager() const { return bramwispManager_; }

WDFMeetingDeviceRef WDFMeetingImpl::localDevice() const {
  if (!collections_) return nullptr;
  auto devices = collections_->deviceCollection();
  return devices ? devices->localDevice() : nullptr;
}

std::string WDFMeetingImpl::currentMeetingToken() const {
  auto token = headerManager_ ? headerManager_->currentToken() : std::nullopt;
  return token ? token->token : std::string();
}

bool WDFMeetingImpl::isLivestream() const { return meetingJoinInfo_ && !meetingJoinInfo_->livestreamID.empty(); }

bool WDFMeetingImpl::isCseMeeting() const {
  auto space = collections_->spaceCollection()->resource();
  return space && space->call_info().settings().cse_enabled();
}

std::string WDFMeetingImpl::spaceId() const {
  auto space = collections_->spaceCollection()->resource();
  return space ? space->meeting_space_id() : std::string();
}

bool WDFMeetingImpl::wasCallJoined() { return call_ && call_->wasJoined(); }

void WDFMeetingImpl::setCollections(std::shared_ptr<WDFCollectionsPrivate> collections) {
  collections_ = std::move(collections);
}

void WDFMeetingImpl::createMeetingDevice(std::function<void()> completion) {
  createMeetingDeviceWithJoinState(wantedDeviceJoinState(), std::move(completion));
}

Promise<Void> WDFMeetingImpl::endConference() { return collections_->spaceCollection()->endConference(spaceId()); }

WDFGRPCRequestOptions WDFMeetingImpl::defaultRequestOptions() const {
  WDFGRPCRequestOptions options;
  options.requestTimeoutSeconds = 0;
  std::map<std::string, std::string> headers;
  const std::string token = currentMeetingToken();
  if (!token.empty()) headers["x-qalv-meeting-token"] = token;
  if (!meetingInfo_->participantLogID.empty()) headers["x-qalv-meeting-debugid"] = meetingInfo_->participantLogID;
  // The account's headers come last so that one of the same name wins.
  if (meetingInfo_->authDelegate) {
    if (auto common = meetingInfo_->authDelegate->commonRequestHeaders()) {
      for (const auto& [key, value] : *common) {
        std::string lower = key;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        headers[lower] = value;
      }
    }
  }
  options.requestHeaders.insert(headers.begin(), headers.end());
  return options;
}

// ---- Leaving ----

void WDFMeetingImpl::leave() { leaveWithReason(WDFMeetingLeftReasonLocalDeviceEnded); }

void WDFMeetingImpl::leaveWithReason(uint64_t reason) {
  EUK_LOG_INFO("Leaving meeting with reason: %@", std::string(WDFMeetingLeftReasonName(reason)));
  leaveHandler_->leaveWithReason(reason);
}

void WDFMeetingImpl::handleLeave() {
  // A pending check or re-send would only reach a handler that already left.
  cancelProgressCheckTimer();
  setIsKnocking(false);
  setIsWaiting(false);
  joinTracker_.advanceState(WDFMeetingJoinStateTerminated);
  if (call_->isEnded()) {
    cleanUpAndPublishMeetingLeftEvent();
    return;
  }
  call_->leave(leaveHandler_->endCause(), leaveHandler_->startupEventCode());
}

void WDFMeetingImpl::cleanUpAndPublishMeetingLeftEvent() {
  // A call-left event after the handler's own clean-up must not report the
  // meeting's end a second time.
  if (publishedLeftEvent_) return;
  publishedLeftEvent_ = true;
  if (markReporter_) markReporter_->sendReport();
  collections_->cancelPendingRequests();
  if (auto devices = collections_->deviceCollection()) devices->removeSubscriber(this);
  deleteLocalDeviceIfNeeded();
  const uint64_t reason = leaveHandler_->reason();
  EUK_LOG_INFO("Publishing meeting left event with reason: %@", std::string(WDFMeetingLeftReasonName(reason)));
  publishWithSignpost("WDFMeetingLeftEvent",
                      std::make_shared<const WDFMeetingLeftEvent>(reason, joinTracker_.meetingDurationSeconds()));
  collections_->cleanUp();
}

void WDFMeetingImpl::deleteLocalDeviceIfNeeded() {
  auto devices = collections_->deviceCollection();
  WDFMeetingDeviceRef device = devices ? devices->localDevice() : nullptr;
  if (!device || meetings::isFinalJoinState(device->join_state())) {
    EUK_LOG_INFO("Not deleting local device because it's not available or in the final state.");
    return;
  }
  v1::MeetingDevice update;
  update.set_meeting_device_id(device->meeting_device_id());
  update.set_join_state(v1::MeetingDevice::LEFT);
  EUK_LOG_INFO("Sending final update device request to leave.");
  devices->update(update).mapResult(platform::dispatch::DispatchQueue::main(),
                                    [](const AsyncResult<WDFRequestResult>& result) {
                                      if (const Error* error = result.errorIf()) {
                                        EUK_LOG_ERROR("Failed to update device to leave. %@",
                                                      WDFErrorDescription(*error));
                                      } else {
                                        EUK_LOG_INFO("Update device to leave success.");
                                      }
                                    });
}

void WDFMeetingImpl::forceImmediateTermination() {
  deleteLocalDeviceIfNeeded();
  if (joinTracker_.wasJoined() && joinTracker_.currentState() != WDFMeetingJoinStateTerminated) {
    EUK_LOG_INFO("Meeting still in progress, end cause won't be properly set.");
  }
  call_->forceImmediateTermination();
}

// ---- Small helpers ----

void WDFMeetingImpl::addMark(int32_t mark) {
  if (markReporter_) markReporter_->addMark(mark);
}

void WDFMeetingImpl::reportImpression(int32_t type, std::optional<std::string> additionalData) {
  if (!impressionReporter_) return;
  if (additionalData) {
    impressionReporter_->reportImpressionWithAdditionalData(type, std::move(*additionalData));
  } else {
    impressionReporter_->reportImpression(type);
  }
}

void WDFMeetingImpl::beginTracerSection(int32_t section) {
  if (tracer_) tracer_->beginSection(section);
}

void WDFMeetingImpl::endTracerSection(int32_t section) {
  if (tracer_) tracer_->endSection(section);
}

void WDFMeetingImpl::publishWithSignpost(const char* name, const PSEventRef& event) {
  EUK_LOG_INFO("VoskKit signpost begin: %s", name);
  publishEvent(event);
  EUK_LOG_INFO("VoskKit signpost end: %s", name);
}
