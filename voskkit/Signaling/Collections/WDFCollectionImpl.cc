#include "voskkit/Signaling/Collections/WDFCollectionImpl.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/DispatchSync.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_space_service.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/push_notifications.pb.h"
#include "voskkit/Values/WDFMeetingInfo.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace v1 = zintra::rtc::meetings::v1;

namespace {

// Held pushes wait at most a day, whatever the flag says; the timer layer
// must never see an infinite or negative delay.
constexpr double kCollectionMaxHoldSeconds = 24 * 60 * 60;

double collectionSanitizedTimeout(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  return std::min(seconds, kCollectionMaxHoldSeconds);
}

platform::dispatch::Duration collectionDurationFromSeconds(double seconds) {
  return std::chrono::duration_cast<platform::dispatch::Duration>(std::chrono::duration<double>(seconds));
}

// The shortest text that reads back as |value| ("1.5", "3").
std::string collectionDecimalString(double value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

std::optional<int64_t> WDFCollectionVersionFromETag(const WDFGRPCMetadata& headers) {
  auto it = headers.find("etag");
  if (it == headers.end()) return std::nullopt;
  std::string_view text = it->second;
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

WDFCollectionImpl::WDFCollectionImpl(Params params)
    : grpcClient_(std::move(params.grpcClient)),
      requestSender_(std::move(params.requestSender)),
      impressionReporter_(std::move(params.impressionReporter)),
      syncDelegate_(std::move(params.syncDelegate)),
      isEnabled_(std::move(params.isEnabled)),
      meetingInfo_(std::move(params.meetingInfo)) {
  if (!isEnabled_) isEnabled_ = [] { return true; };
  if (meetingInfo_) {
    videoCallOptions_ = meetingInfo_->videoCallOptions;
    pushReorderTimeout_ = collectionSanitizedTimeout(meetingInfo_->pushReorderTimeout);
  }
  if (!videoCallOptions_) videoCallOptions_ = std::make_shared<com::zintra::wolk::mediaengines::sdk::VideoCallOptions>();
}

WDFCollectionImpl::~WDFCollectionImpl() {
  if (outOfOrderSyncTimer_) outOfOrderSyncTimer_->cancel();
}

// ---- Versions ----

WDFCollectionImpl::VersionOrder WDFCollectionImpl::compareVersion(int64_t candidate) const {
  if (candidate < version_) return VersionOrder::kOlder;
  if (candidate == version_) return VersionOrder::kSame;
  // Unsigned difference: exact for any two signed values, so no overflow at
  // either end of the range.
  const uint64_t distance = static_cast<uint64_t>(candidate) - static_cast<uint64_t>(version_);
  return distance == 1 ? VersionOrder::kNext : VersionOrder::kSkippedAhead;
}

void WDFCollectionImpl::setVersion(int64_t version) { version_ = version; }

std::string WDFCollectionImpl::collectionTypeData() const {
  return "COLLECTION_TYPE:" + std::to_string(static_cast<int32_t>(collectionType()));
}

bool WDFCollectionImpl::handleNewVersionUpdate(int64_t version, const v1::MeetingsPushNotification* push) {
  EUK_LOG_INFO("Handling new version %lld for %@.", static_cast<long long>(version),
               std::string(push ? "push" : "rpc response"));
  switch (compareVersion(version)) {
    case VersionOrder::kOlder:
    case VersionOrder::kSame:
      EUK_LOG_INFO("Have already updated to this push version. Ignoring update.");
      return false;
    case VersionOrder::kNext:
      if (push) {
        EUK_LOG_INFO("Applying valid push version %lld.", static_cast<long long>(version));
        applyPushNotification(*push);
      }
      EUK_LOG_INFO("Updating to new version %lld.", static_cast<long long>(version));
      setVersion(version);
      applyPendingPushNotificationsIfNeeded();
      return true;
    case VersionOrder::kSkippedAhead:
      break;
  }
  if (!isActive_) {
    EUK_LOG_INFO("Skipping resync for out of order update because the collection isn't active.");
    reportImpressionWithAdditionalData(kWDFImpressionCollectionVersionDelayed,
                                       "RESYNC_SKIPPED_FOR_INACTIVE_COLLECTION," + collectionTypeData());
    return false;
  }
  if (pushReorderTimeout_ > 0 && push) {
    EUK_LOG_INFO("Some versions were skipped. Scheduling out of order sync.");
    pendingVersions_[version] = std::make_shared<const v1::MeetingsPushNotification>(*push);
    scheduleOutOfOrderSync();
    return false;
  }
  EUK_LOG_INFO("Some versions were skipped. Re-syncing.");
  requestResync();
  return false;
}

void WDFCollectionImpl::handlePushNotification(const v1::MeetingsPushNotification& push) {
  const int64_t version = getVersionNumberForPushNotification(push);
  EUK_LOG_INFO("Handling push notification with version %lld.", static_cast<long long>(version));
  handleNewVersionUpdate(version, &push);
}

// ---- Held pushes ----

void WDFCollectionImpl::scheduleOutOfOrderSync() {
  if (outOfOrderSyncTimer_) return;
  auto timer = platform::dispatch::TimerSource::create(platform::dispatch::DispatchQueue::main());
  std::weak_ptr<WDFCollectionImpl> weakSelf = weak_from_this();
  std::weak_ptr<platform::dispatch::TimerSource> weakTimer = timer;
  timer->setEventHandler([weakSelf, weakTimer] {
    auto self = weakSelf.lock();
    // A timer cancelled after it fell due must not count as fired.
    if (!self || self->outOfOrderSyncTimer_ != weakTimer.lock()) return;
    self->outOfOrderSyncTimerFired();
  });
  timer->schedule(collectionDurationFromSeconds(pushReorderTimeout_));
  outOfOrderSyncTimerStart_ = platform::dispatch::clock().now();
  outOfOrderSyncTimer_ = timer;
  timer->resume();
}

void WDFCollectionImpl::outOfOrderSyncTimerFired() {
  // The fired timer is dropped: a gap that opens after this resync gets its
  // own timer instead of waiting for the periodic sync.
  if (outOfOrderSyncTimer_) outOfOrderSyncTimer_->cancel();
  outOfOrderSyncTimer_.reset();
  EUK_LOG_INFO("Collection resync was requested.");
  reportImpressionWithAdditionalData(kWDFImpressionCollectionVersionDelayed, "TIMED_OUT," + collectionTypeData());
  requestResync();
}

void WDFCollectionImpl::cancelScheduledOutOfOrderSyncWithPushesApplied(bool pushesApplied) {
  if (!outOfOrderSyncTimer_) return;
  const double held =
      std::chrono::duration<double>(platform::dispatch::clock().now() - outOfOrderSyncTimerStart_).count();
  reportImpressionWithAdditionalData(kWDFImpressionCollectionVersionDelayed,
                                     "SECONDS_DELAYED:" + collectionDecimalString(std::min(held, pushReorderTimeout_)) +
                                         ",PUSHES_APPLIED:" + (pushesApplied ? "YES" : "NO") + "," +
                                         collectionTypeData());
  outOfOrderSyncTimer_->cancel();
  outOfOrderSyncTimer_.reset();
}

void WDFCollectionImpl::clearPendingVersions() {
  pendingVersions_.clear();
  if (outOfOrderSyncTimer_) outOfOrderSyncTimer_->cancel();
  outOfOrderSyncTimer_.reset();
}

void WDFCollectionImpl::applyPendingPushNotificationsIfNeeded() {
  if (pendingVersions_.empty() || pushReorderTimeout_ <= 0) return;
  pendingVersions_.erase(pendingVersions_.begin(), pendingVersions_.upper_bound(version_));
  if (pendingVersions_.empty()) {
    EUK_LOG_INFO("All pending pushes were obsoleted from sync.");
    cancelScheduledOutOfOrderSyncWithPushesApplied(false);
    return;
  }
  EUK_LOG_INFO("Attempting to apply pending versions.");
  int applied = 0;
  while (version_ != std::numeric_limits<int64_t>::max()) {
    auto it = pendingVersions_.find(version_ + 1);
    if (it == pendingVersions_.end()) break;
    const int64_t next = it->first;
    std::shared_ptr<const v1::MeetingsPushNotification> push = it->second;
    pendingVersions_.erase(it);
    applyPushNotification(*push);
    setVersion(next);
    ++applied;
  }
  if (applied > 0) {
    EUK_LOG_INFO("Applied %d pending pushes. %lu still pending.", applied,
                 static_cast<unsigned long>(pendingVersions_.size()));
    reportImpressionWithAdditionalData(kWDFImpressionCollectionPushReorderSucceeded, std::to_string(applied));
  }
  if (pendingVersions_.empty()) {
    EUK_LOG_INFO("All pending pushes were resolved. Canceling out of order sync.");
    cancelScheduledOutOfOrderSyncWithPushesApplied(true);
  }
}

void WDFCollectionImpl::requestResync() {
  reportImpressionWithAdditionalData(kWDFImpressionCollectionResyncRequested, collectionTypeData());
  if (auto delegate = syncDelegate_.lock()) delegate->invalidVersionReceivedForCollection(*this);
}

void WDFCollectionImpl::backendDidSignalToResync() {
  if (auto delegate = syncDelegate_.lock()) delegate->resyncFlagDetectedForCollection(*this);
}

// ---- Sync ----

bool WDFCollectionImpl::handleSyncRequest(v1::SyncMeetingSpaceCollectionsRequest& request, bool fullSync) {
  if (!isEnabled_()) return false;
  if (fullSync || version_ < 1) {
    prepareSyncRequest(request, nullptr);
  } else {
    v1::SyncMetadata metadata;
    metadata.set_version(version_);
    prepareSyncRequest(request, &metadata);
  }
  return true;
}

bool WDFCollectionImpl::handleSyncResponse(const v1::SyncMeetingSpaceCollectionsResponse& response) {
  if (!isEnabled_()) return false;
  const v1::SyncMetadata* metadata = syncMetadataForSyncResponse(response);
  const int64_t version = metadata ? metadata->version() : 0;
  if (version <= 0 || compareVersion(version) == VersionOrder::kOlder) return false;
  processSyncResponse(response);
  applySyncVersion(version);
  return true;
}

void WDFCollectionImpl::applySyncVersion(int64_t version) {
  reportImpressionWithAdditionalData(kWDFImpressionCollectionSyncApplied, collectionTypeData());
  setVersion(version);
  applyPendingPushNotificationsIfNeeded();
}

void WDFCollectionImpl::willStartSyncingWithMeetingSpaceID(const std::string& meetingSpaceID) {
  isActive_ = true;
  meetingSpaceID_ = meetingSpaceID;
}

void WDFCollectionImpl::resetVersion() {
  setVersion(0);
  clearPendingVersions();
}

void WDFCollectionImpl::cleanUp() {
  clearPendingVersions();
  isActive_ = false;
}

void WDFCollectionImpl::setFastSyncingEnabled(bool enabled) {
  if (fastSyncingEnabled_ == enabled) return;
  fastSyncingEnabled_ = enabled;
  if (auto delegate = syncDelegate_.lock()) delegate->fastSyncingDidChangeForCollection(*this);
}

// ---- Requests ----

bool WDFCollectionImpl::extractResponseHeaders(const WDFGRPCMetadata& headers, WDFVersionPolicy versionPolicy) {
  if (versionPolicy == WDFVersionPolicy::kIgnore) return false;
  std::optional<int64_t> version = WDFCollectionVersionFromETag(headers);
  if (!version) return false;
  EUK_LOG_INFO("Extracting response headers. New version: %lld, current: %lld", static_cast<long long>(*version),
               static_cast<long long>(version_));
  if (versionPolicy == WDFVersionPolicy::kApplyNewer && *version > version_) {
    EUK_LOG_INFO("Updating to version %lld from sync response headers.", static_cast<long long>(*version));
    setVersion(*version);
    return true;
  }
  return handleNewVersionUpdate(*version, nullptr);
}

void WDFCollectionImpl::sendSerializedRequest(const std::string& methodPath, std::string request,
                                              WDFGRPCMetadata headers, const WDFRequestRetryPolicy& retryPolicy,
                                              WDFVersionPolicy versionPolicy, ParseResponse parse,
                                              RequestCompletion completion) {
  if (!requestSender_) {
    platform::dispatch::DispatchQueue::main()->async([completion = std::move(completion)] {
      if (completion) completion(std::nullopt, WDFMakeGRPCError(12, "No request sender."));
    });
    return;
  }
  WDFGRPCRequestOptions options;
  options.retryPolicy = retryPolicy;
  options.supportFerrowHeader = true;
  options.requestHeaders = std::move(headers);
  auto finished = std::make_shared<bool>(false);
  auto sent = std::make_shared<std::weak_ptr<WDFGRPCRequest>>();
  std::weak_ptr<WDFCollectionImpl> weakSelf = weak_from_this();
  std::shared_ptr<WDFGRPCRequest> pending = requestSender_->sendRequest(
      methodPath, std::move(request), std::move(options),
      [weakSelf, finished, sent, versionPolicy, parse = std::move(parse), completion = std::move(completion)](
          std::optional<std::string> bytes, std::optional<Error> error) {
        *finished = true;
        auto self = weakSelf.lock();
        std::shared_ptr<WDFGRPCRequest> request = sent->lock();
        std::optional<WDFRequestResult> result;
        if (!error) {
          WDFResourceRef data = bytes ? parse(*bytes) : nullptr;
          if (!data) {
            error = WDFMakeGRPCError(13, "Response did not parse.");
          } else {
            result = WDFRequestResult{};
            result->data = std::move(data);
            if (self && request) result->versionApplied = self->extractResponseHeaders(request->responseHeaders(), versionPolicy);
          }
        }
        if (self && request) self->pendingRequests_.erase(request);
        if (completion) completion(std::move(result), std::move(error));
      });
  *sent = pending;
  if (pending && !*finished) pendingRequests_.insert(pending);
}

void WDFCollectionImpl::cancelPendingRequests() {
  // Each completes (and leaves the set) inside its cancel.
  std::vector<std::shared_ptr<WDFGRPCRequest>> requests(pendingRequests_.begin(), pendingRequests_.end());
  for (const auto& request : requests) request->cancelWithErrorCode(1);
  pendingRequests_.clear();
}

// ---- Impressions ----

void WDFCollectionImpl::reportImpression(int32_t type) {
  if (impressionReporter_) impressionReporter_->reportImpression(type);
}

void WDFCollectionImpl::reportImpressionWithInviteID(int32_t type, std::string inviteID) {
  if (impressionReporter_) impressionReporter_->reportImpressionWithInviteID(type, std::move(inviteID));
}

void WDFCollectionImpl::reportImpressionWithAdditionalData(int32_t type, std::string additionalData) {
  if (impressionReporter_) impressionReporter_->reportImpressionWithAdditionalData(type, std::move(additionalData));
}

void WDFCollectionImpl::reportImpressionWithAdditionalData(int32_t type, std::string additionalData,
                                                           int32_t additionalNumber) {
  if (impressionReporter_) {
    impressionReporter_->reportImpressionWithAdditionalData(type, std::move(additionalData), additionalNumber);
  }
}
