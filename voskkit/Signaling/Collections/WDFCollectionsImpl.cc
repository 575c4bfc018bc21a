#include "voskkit/Signaling/Collections/WDFCollectionsImpl.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchSync.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "voskkit/Meeting/WDFMeetingLeaveHandler.h"
#include "voskkit/Signaling/Collections/WDFCollectionEvents.h"
#include "voskkit/Values/WDFMeetingInfo.h"

namespace v1 = zintra::rtc::meetings::v1;

namespace {

constexpr char kCollectionsSyncPath[] = "/zintra.rtc.meetings.v1.MeetingSpaceService/SyncMeetingSpaceCollections";

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t collectionsDaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool collectionsReadNumber(const std::string& text, size_t& pos, size_t minDigits, size_t maxDigits, int& value) {
  size_t start = pos;
  value = 0;
  while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  return pos - start >= minDigits;
}

bool collectionsReadLiteral(const std::string& text, size_t& pos, const char* literal) {
  const size_t length = std::strlen(literal);
  if (text.compare(pos, length, literal) != 0) return false;
  pos += length;
  return true;
}

platform::dispatch::Duration collectionsDuration(double seconds) {
  return std::chrono::duration_cast<platform::dispatch::Duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

std::optional<double> WDFCollectionsParseHTTPDate(const std::string& text) {
  static const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  size_t pos = 0;
  bool weekday = false;
  for (const char* name : kWeekdays) weekday = weekday || collectionsReadLiteral(text, pos, name);
  if (!weekday || !collectionsReadLiteral(text, pos, ", ")) return std::nullopt;
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (!collectionsReadNumber(text, pos, 1, 2, day) || !collectionsReadLiteral(text, pos, " ")) return std::nullopt;
  unsigned month = 0;
  for (unsigned i = 0; i < 12 && month == 0; ++i) {
    if (collectionsReadLiteral(text, pos, kMonths[i])) month = i + 1;
  }
  if (month == 0 || !collectionsReadLiteral(text, pos, " ") || !collectionsReadNumber(text, pos, 4, 4, year) ||
      !collectionsReadLiteral(text, pos, " ") || !collectionsReadNumber(text, pos, 2, 2, hour) ||
      !collectionsReadLiteral(text, pos, ":") || !collectionsReadNumber(text, pos, 2, 2, minute) ||
      !collectionsReadLiteral(text, pos, ":") || !collectionsReadNumber(text, pos, 2, 2, second) ||
      !collectionsReadLiteral(text, pos, " ")) {
    return std::nullopt;
  }
  if (!collectionsReadLiteral(text, pos, "GMT") && !collectionsReadLiteral(text, pos, "UTC")) return std::nullopt;
  if (pos != text.size() || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  const int64_t days = collectionsDaysFromCivil(year, month, static_cast<unsigned>(day));
  return static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second);
}

std::shared_ptr<WDFCollectionsImpl> WDFCollectionsImpl::make(
    std::shared_ptr<WDFGRPCClient> grpcClient, std::shared_ptr<WDFGRPCRequestSender> requestSender,
    std::shared_ptr<WDFImpressionReporter> impressionReporter, std::shared_ptr<const WDFMeetingInfo> meetingInfo,
    std::shared_ptr<WDFStatefulHeaderManager> statefulHeaderManager, WDFCollectionMakers makers) {
  auto set = std::make_shared<WDFCollectionsImpl>(std::move(grpcClient), std::move(requestSender),
                                                  std::move(impressionReporter), std::move(meetingInfo),
                                                  std::move(statefulHeaderManager));
  set->createCollections(makers);
  return set;
}

WDFCollectionsImpl::WDFCollectionsImpl(std::shared_ptr<WDFGRPCClient> grpcClient,
                                       std::shared_ptr<WDFGRPCRequestSender> requestSender,
                                       std::shared_ptr<WDFImpressionReporter> impressionReporter,
                                       std::shared_ptr<const WDFMeetingInfo> meetingInfo,
                                       std::shared_ptr<WDFStatefulHeaderManager> statefulHeaderManager)
    : grpcClient_(std::move(grpcClient)),
      impressionReporter_(std::move(impressionReporter)),
      meetingInfo_(std::move(meetingInfo)),
      requestSender_(std::move(requestSender)),
      statefulHeaderManager_(std::move(statefulHeaderManager)) {
  isSyncOptimizationEnabled_ = meetingInfo_ && meetingInfo_->isSyncOptimizationEnabled;
}

WDFCollectionsImpl::~WDFCollectionsImpl() { stopSyncTimer(); }

WDFCollectionImpl::Params WDFCollectionsImpl::paramsWithEnabling(
    bool (WDFCollectionsSyncDelegate::*question)() const) {
  WDFCollectionImpl::Params params;
  params.grpcClient = grpcClient_;
  params.impressionReporter = impressionReporter_;
  params.syncDelegate = std::weak_ptr<WDFCollectionSyncDelegate>(shared_from_this());
  params.meetingInfo = meetingInfo_;
  params.requestSender = requestSender_;
  if (question) {
    std::weak_ptr<WDFCollectionsImpl> weakSelf = weak_from_this();
    params.isEnabled = [weakSelf, question] {
      auto self = weakSelf.lock();
      auto delegate = self ? self->delegate_.lock() : nullptr;
      return delegate && ((*delegate).*question)();
    };
  }
  return params;
}

void WDFCollectionsImpl::createCollections(const WDFCollectionMakers& makers) {
  const auto& options = meetingInfo_ && meetingInfo_->videoCallOptions
                            ? *meetingInfo_->videoCallOptions
                            : com::zintra::wolk::mediaengines::sdk::VideoCallOptions::default_instance();
  auto add = [this](std::shared_ptr<WDFCollectionImpl> collection) {
    if (collection) collections_.push_back(collection);
    return collection;
  };
  if (options.enable_breakout_rooms()) {
    breakoutStateCollection_ = std::make_shared<WDFBreakoutStateCollectionImpl>(
        paramsWithEnabling(&WDFCollectionsSyncDelegate::shouldSyncBreakoutRooms));
    add(breakoutStateCollection_);
    breakoutMemberCollection_ = std::make_shared<WDFBreakoutMemberCollectionImpl>(
        paramsWithEnabling(&WDFCollectionsSyncDelegate::shouldSyncBreakoutRooms));
    add(breakoutMemberCollection_);
  }
  deviceCollection_ = std::make_shared<WDFDeviceCollectionImpl>(paramsWithEnabling(nullptr), statefulHeaderManager_);
  add(deviceCollection_);
  if (makers.messages) messageCollection_ = add(makers.messages(paramsWithEnabling(nullptr)));
  spaceCollection_ = std::make_shared<WDFSpaceCollectionImpl>(paramsWithEnabling(nullptr));
  add(spaceCollection_);
  if (options.enable_hand_raise() && makers.handRaises) {
    handRaiseCollection_ = add(makers.handRaises(paramsWithEnabling(nullptr)));
  }
  if (options.enable_invite() && makers.invites) inviteCollection_ = add(makers.invites(paramsWithEnabling(nullptr)));
  if (options.enable_polls()) {
    if (makers.polls) pollCollection_ = add(makers.polls(paramsWithEnabling(&WDFCollectionsSyncDelegate::shouldSyncPolls)));
    if (makers.pollSeriesMetadata) {
      pollSeriesMetadataCollection_ =
          add(makers.pollSeriesMetadata(paramsWithEnabling(&WDFCollectionsSyncDelegate::shouldSyncPolls)));
    }
  }
  if (options.enable_questions()) {
    if (makers.questions) {
      questionCollection_ = add(makers.questions(paramsWithEnabling(&WDFCollectionsSyncDelegate::shouldSyncQuestions)));
    }
    if (makers.questionSeriesMetadata) {
      questionSeriesMetadataCollection_ =
          add(makers.questionSeriesMetadata(paramsWithEnabling(&WDFCollectionsSyncDelegate::shouldSyncQuestions)));
    }
  }
  if (meetingInfo_ && meetingInfo_->isVoskLiveEnabled) {
    for (const auto* maker : {&makers.viewerParticipants, &makers.displayInfo, &makers.videoAssignment}) {
      if (!*maker) continue;
      if (auto viewer = (*maker)(paramsWithEnabling(nullptr))) viewerCollections_.push_back(std::move(viewer));
    }
  }
}

std::string WDFCollectionsImpl::meetingSpaceID() const {
  auto space = spaceCollection_ ? spaceCollection_->resource() : nullptr;
  return space ? space->meeting_space_id() : std::string();
}

double WDFCollectionsImpl::normalSyncInterval() const {
  const int32_t millis = meetingInfo_ && meetingInfo_->videoCallOptions
                             ? meetingInfo_->videoCallOptions->poll_search_delay_millis()
                             : com::zintra::wolk::mediaengines::sdk::VideoCallOptions::default_instance()
                                   .poll_search_delay_millis();
  return std::max(kMinimumNormalSyncInterval, static_cast<double>(millis / 1000));
}

// ---- Schedule ----

void WDFCollectionsImpl::startSyncing() {
  requestFullSync_ = true;
  if (isSyncing_) {
    EUK_LOG_INFO("Syncing has already started; requesting a full sync now.");
    resetSyncSchedule();
    return;
  }
  isSyncing_ = true;
  const std::string spaceID = meetingSpaceID();
  for (const auto& collection : collections_) collection->willStartSyncingWithMeetingSpaceID(spaceID);
  startBatchSyncing();
}

void WDFCollectionsImpl::startBatchSyncing() {
  fastSyncedCollections_.clear();
  resetSyncSchedule();
}

void WDFCollectionsImpl::resetSyncSchedule() {
  EUK_LOG_INFO("Resetting sync schedule...");
  stopSyncTimer();
  syncNow();
  if (!isSyncOptimizationEnabled_) restartSyncTimerWithRepeats(true);
}

void WDFCollectionsImpl::stopSyncTimer() {
  if (syncTimer_) syncTimer_->cancel();
  syncTimer_.reset();
}

void WDFCollectionsImpl::restartSyncTimerWithRepeats(bool repeats) {
  EUK_LOG_INFO("Restarting sync timer. Repeats: %@", std::string(repeats ? "YES" : "NO"));
  currentSyncInterval_ = fastSyncedCollections_.empty() ? normalSyncInterval() : kFastSyncInterval;
  stopSyncTimer();
  auto timer = platform::dispatch::TimerSource::create(platform::dispatch::DispatchQueue::main());
  std::weak_ptr<WDFCollectionsImpl> weakSelf = weak_from_this();
  std::weak_ptr<platform::dispatch::TimerSource> weakTimer = timer;
  timer->setEventHandler([weakSelf, weakTimer, repeats] {
    auto self = weakSelf.lock();
    if (!self || self->syncTimer_ != weakTimer.lock()) return;
    if (!repeats) self->syncTimer_.reset();
    self->syncNow();
  });
  const auto interval = collectionsDuration(currentSyncInterval_);
  timer->schedule(interval, repeats ? interval : platform::dispatch::Duration::zero());
  syncTimer_ = timer;
  timer->resume();
}

// ---- Sync ----

void WDFCollectionsImpl::syncNow() {
  std::weak_ptr<WDFCollectionsImpl> weakSelf = weak_from_this();
  platform::dispatch::DispatchQueue::main()->async([weakSelf] {
    auto self = weakSelf.lock();
    if (!self || !self->requestSender_) return;
    v1::SyncMeetingSpaceCollectionsRequest request;
    request.set_meeting_space_id(self->meetingSpaceID());
    for (const auto& collection : self->collections_) collection->handleSyncRequest(request, self->requestFullSync_);
    EUK_LOG_INFO("VoskKit signpost begin: %s", "SyncMeetingSpaceRequest");
    WDFGRPCRequestOptions options;
    options.retryPolicy = self->isSyncOptimizationEnabled_ && self->meetingInfo_ ? self->meetingInfo_->retryPolicy
                                                                                 : WDFRequestRetryPolicy::noRetryPolicy();
    options.supportFerrowHeader = true;
    auto sent = std::make_shared<std::weak_ptr<WDFGRPCRequest>>();
    *sent = self->requestSender_->sendRequest(
        kCollectionsSyncPath, request.SerializeAsString(), std::move(options),
        [weakSelf, sent](std::optional<std::string> bytes, std::optional<Error> error) {
          EUK_LOG_INFO("VoskKit signpost end: %s", "SyncMeetingSpaceRequest");
          if (auto self = weakSelf.lock()) self->handleSyncResponse(sent->lock(), std::move(bytes), std::move(error));
        });
    if (self->impressionReporter_) self->impressionReporter_->reportImpression(kWDFImpressionSyncAttempted);
  });
}

void WDFCollectionsImpl::handleSyncResponse(const std::shared_ptr<WDFGRPCRequest>& request,
                                            std::optional<std::string> bytes, std::optional<Error> error) {
  if (isSyncOptimizationEnabled_ && !isCleanedUp_) {
    EUK_LOG_INFO("Scheduling sync after current sync completion");
    restartSyncTimerWithRepeats(false);
  }
  v1::SyncMeetingSpaceCollectionsResponse response;
  if (!error && (!bytes || !response.ParseFromString(*bytes))) error = WDFMakeGRPCError(13, "Response did not parse.");
  if (error) {
    const std::string description = WDFErrorDescription(*error);
    if (impressionReporter_) {
      impressionReporter_->reportImpressionWithAdditionalData(
          WDFIsServerError(error) ? kWDFImpressionSyncServerError : kWDFImpressionSyncClientError, description);
    }
    EUK_LOG_ERROR("SyncMeetingSpaceCollections failed with error %@", description);
    if (WDFIsFatalError(error)) {
      EUK_LOG_ERROR("Meeting terminated from fatal error: %@", description);
      if (auto delegate = delegate_.lock()) delegate->handleCollectionSyncEncounteredFatalError(*error);
      if (impressionReporter_) impressionReporter_->reportImpressionWithAdditionalData(kWDFImpressionSyncFatal, description);
    }
    return;  // requestFullSync_ stays as it was
  }
  EUK_LOG_INFO("VoskKit signpost begin: %s", "SyncMeetingSpaceResponse");
  if (request && request->completedRequestDuration() < 1.0) {
    const WDFGRPCMetadata headers = request->responseHeaders();
    auto date = headers.find("date");
    std::optional<double> serverTime = date != headers.end() ? WDFCollectionsParseHTTPDate(date->second) : std::nullopt;
    if (serverTime) {
      const double deviceTime =
          std::chrono::duration<double>(platform::dispatch::clock().wallNow().time_since_epoch()).count();
      clockSkew_ = *serverTime + 0.5 - deviceTime;
      auto delegate = delegate_.lock();
      if (delegate && delegate->shouldSyncBreakoutRooms() && breakoutStateCollection_) {
        breakoutStateCollection_->setServerClockSkew(clockSkew_);
      }
    }
  }
  requestFullSync_ = false;
  bool anyApplied = false;
  for (const auto& collection : collections_) {
    if (collection->handleSyncResponse(response)) anyApplied = true;
  }
  if (impressionReporter_) {
    impressionReporter_->reportImpression(anyApplied ? kWDFImpressionSyncSuccessFull : kWDFImpressionSyncSuccessUnmodified);
  }
  if (!isLoaded_) {
    isLoaded_ = true;
    publishEvent(std::make_shared<const WDFCollectionsInitialSyncCompleteEvent>());
  }
  EUK_LOG_INFO("VoskKit signpost end: %s", "SyncMeetingSpaceResponse");
}

// ---- Collection signals ----

void WDFCollectionsImpl::fastSyncingDidChangeForCollection(WDFCollectionImpl& collection) {
  if (collection.isFastSyncingEnabled()) {
    fastSyncedCollections_.insert(&collection);
  } else {
    fastSyncedCollections_.erase(&collection);
  }
  resetSyncSchedule();
}

void WDFCollectionsImpl::invalidVersionReceivedForCollection(WDFCollectionImpl&) {
  if (isSyncing_) resetSyncSchedule();
}

void WDFCollectionsImpl::resyncFlagDetectedForCollection(WDFCollectionImpl&) {
  if (isSyncing_) resetSyncSchedule();
}

// ---- Meeting ----

void WDFCollectionsImpl::handleViewerEvent(const communication::media::viewer::ViewerChannelToClient& resource) {
  for (const auto& snapshot : resource.resources()) {
    for (const auto& viewer : viewerCollections_) viewer->handleResourceSnapshot(snapshot);
  }
}

void WDFCollectionsImpl::cancelPendingRequests() {
  EUK_LOG_INFO("Canceling pending rpcs.");
  for (const auto& collection : collections_) collection->cancelPendingRequests();
}

void WDFCollectionsImpl::cleanUp() {
  isCleanedUp_ = true;
  stopSyncTimer();
  for (const auto& collection : collections_) collection->cleanUp();
}
