#pragma once

// The base of every synced collection of a meeting. It keeps the
// collection's version and decides, for every push, sync part and response
// "etag", whether to apply it, ignore it, hold it until the versions before
// it arrive, or ask the collections set for a resync. It also runs the
// collection's own requests through the meeting's request sender.
// A concrete collection overrides the six template operations (see the
// "Template operations" block and README.md in this folder).
// Threading: main queue only; answers and timers arrive there.
// Ownership: the collections set owns the collection (make it with
// std::make_shared); the sync delegate is held weakly. Requests in flight
// hold the collection only weakly: a collection released early still
// settles every completion and promise, without version handling.
// Errors: request failures reach the caller unchanged; version gaps never
// fail anything.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "app/Async/Error.h"
#include "app/Async/Promise.h"
#include "app/PubSub/PSObject.h"
#include "platform/dispatch/Clock.h"
#include "voskkit/Meeting/WDFImpressionReporter.h"
#include "voskkit/Signaling/WDFCollections.h"
#include "voskkit/Signaling/WDFGRPCClient.h"
#include "voskkit/Signaling/WDFGRPCRequestSender.h"

namespace com::zintra::wolk::mediaengines::sdk {
class VideoCallOptions;
}
namespace platform::dispatch {
class TimerSource;
}
namespace zintra::rtc::meetings::v1 {
class SyncMeetingSpaceCollectionsRequest;
class SyncMeetingSpaceCollectionsResponse;
class SyncMetadata;
}  // namespace zintra::rtc::meetings::v1

class WDFMeetingInfo;

// How the "etag" (the collection's new version) of a response is used.
enum class WDFVersionPolicy : uint64_t {
  // Any newer version is taken at once; otherwise as kSequential.
  kApplyNewer = 1,
  // Only the next version; a gap asks for a resync.
  kSequential = 2,
  // As kSequential; the invite requests use it.
  kSequentialInvites = 3,
  // The headers are not looked at.
  kIgnore = 4,
};

// Written into impressions.
enum class WDFCollectionType : int32_t {
  kBreakoutMembers = 1,
  kBreakoutState = 2,
  kDevices = 3,
  kHandRaises = 4,
  kInvites = 5,
  kMessages = 6,
  kPolls = 7,
  kPollSeriesMetadata = 8,
  kQuestions = 9,
  kQuestionSeriesMetadata = 10,
  kSpace = 11,
};

// Impression codes of the base and the set.
inline constexpr int32_t kWDFImpressionCollectionVersionDelayed = 7156;
inline constexpr int32_t kWDFImpressionCollectionResyncRequested = 7157;
inline constexpr int32_t kWDFImpressionCollectionPushReorderSucceeded = 7158;
inline constexpr int32_t kWDFImpressionCollectionSyncApplied = 7802;

class WDFCollectionImpl;

// What a collection tells its collections set.
class WDFCollectionSyncDelegate {
 public:
  virtual ~WDFCollectionSyncDelegate() = default;
  virtual void fastSyncingDidChangeForCollection(WDFCollectionImpl& collection) = 0;
  virtual void invalidVersionReceivedForCollection(WDFCollectionImpl& collection) = 0;
  virtual void resyncFlagDetectedForCollection(WDFCollectionImpl& collection) = 0;
};

// The version a collection holds before its first sync: nothing counts as
// the next version.
inline constexpr int64_t kWDFCollectionInitialVersion = -2147483648LL;

// The "etag" of |headers| as a version: a decimal number above 0 that fits
// in 64 bits, optionally in double quotes; anything else is nullopt.
std::optional<int64_t> WDFCollectionVersionFromETag(const WDFGRPCMetadata& headers);

class WDFCollectionImpl : public PSObject,
                          public virtual WDFCollection,
                          public std::enable_shared_from_this<WDFCollectionImpl> {
 public:
  using IsEnabledBlock = std::function<bool()>;
  using RequestCompletion = std::function<void(std::optional<WDFRequestResult> result, std::optional<Error> error)>;

  // What every collection is made with (the collections set fills it).
  struct Params {
    std::shared_ptr<WDFGRPCClient> grpcClient;
    std::shared_ptr<WDFImpressionReporter> impressionReporter;
    std::weak_ptr<WDFCollectionSyncDelegate> syncDelegate;
    // Asked before every sync request and response; null means always.
    IsEnabledBlock isEnabled;
    std::shared_ptr<const WDFMeetingInfo> meetingInfo;
    std::shared_ptr<WDFGRPCRequestSender> requestSender;
  };

  explicit WDFCollectionImpl(Params params);
  ~WDFCollectionImpl() override;
  WDFCollectionImpl(const WDFCollectionImpl&) = delete;
  WDFCollectionImpl& operator=(const WDFCollectionImpl&) = delete;

  // ---- Template operations: every concrete collection overrides these ----
  // Applies the push's changes and publishes the events; a push with a
  // resync flag calls backendDidSignalToResync().
  virtual void applyPushNotification(const zintra::rtc::meetings::v1::MeetingsPushNotification& push) = 0;
  // Sets the collection's sub-request with |syncMetadata| (null: the whole
  // collection).
  virtual void prepareSyncRequest(zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsRequest& request,
                                  const zintra::rtc::meetings::v1::SyncMetadata* syncMetadata) = 0;
  // Applies the collection's part of the response and publishes the events.
  virtual void processSyncResponse(const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) = 0;
  virtual WDFCollectionType collectionType() const = 0;
  // 0 when the push is not this collection's.
  virtual int64_t getVersionNumberForPushNotification(
      const zintra::rtc::meetings::v1::MeetingsPushNotification& push) const = 0;
  // The sync metadata of the collection's full part; null when the part
  // carries no full collection.
  virtual const zintra::rtc::meetings::v1::SyncMetadata* syncMetadataForSyncResponse(
      const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) const = 0;

  // ---- Used by the collections set and the meeting ----
  void willStartSyncingWithMeetingSpaceID(const std::string& meetingSpaceID);
  // Whether the collection took part.
  bool handleSyncRequest(zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsRequest& request, bool fullSync);
  // Whether it applied its part.
  bool handleSyncResponse(const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response);
  void handlePushNotification(const zintra::rtc::meetings::v1::MeetingsPushNotification& push) override;
  // Each pending request completes with code 1 (cancelled).
  void cancelPendingRequests();
  // Version 0 and no held pushes: the next sync fetches everything.
  void resetVersion() override;
  // Drops held pushes and makes the collection inactive.
  virtual void cleanUp();

  // ---- Used by the concrete collections ----
  // Sends |request| to |methodPath|, parsing the answer as Response; the
  // result's data is the Response.
  template <class Response, class Request>
  void sendRequest(const std::string& methodPath, const Request& request, WDFGRPCMetadata headers,
                   const WDFRequestRetryPolicy& retryPolicy, WDFVersionPolicy versionPolicy,
                   RequestCompletion completion) {
    auto parse = [](const std::string& bytes) -> WDFResourceRef {
      auto response = std::make_shared<Response>();
      if (!response->ParseFromString(bytes)) return nullptr;
      return response;
    };
    sendSerializedRequest(methodPath, request.SerializeAsString(), std::move(headers), retryPolicy, versionPolicy,
                          parse, std::move(completion));
  }
  template <class Response, class Request>
  void sendRequest(const std::string& methodPath, const Request& request, const WDFRequestRetryPolicy& retryPolicy,
                   WDFVersionPolicy versionPolicy, RequestCompletion completion) {
    sendRequest<Response>(methodPath, request, {}, retryPolicy, versionPolicy, std::move(completion));
  }
  // The promise form: fulfilled with the result or rejected with the error,
  // on the main queue.
  template <class Response, class Request>
  Promise<WDFRequestResult> sendRequest(const std::string& methodPath, const Request& request,
                                        const WDFRequestRetryPolicy& retryPolicy, WDFVersionPolicy versionPolicy,
                                        WDFGRPCMetadata headers = {}) {
    Promise<WDFRequestResult> promise;
    sendRequest<Response>(methodPath, request, std::move(headers), retryPolicy, versionPolicy,
                          [promise](std::optional<WDFRequestResult> result, std::optional<Error> error) {
                            if (result) {
                              promise.resolve(std::move(*result));
                            } else {
                              promise.reject(error ? std::move(*error) : Error("io.grpc", 13));
                            }
                          });
    return promise;
  }
  // The result's data as T (null when it is not one).
  template <class T>
  static std::shared_ptr<const T> resultData(const std::optional<WDFRequestResult>& result) {
    return result ? std::dynamic_pointer_cast<const T>(result->data) : nullptr;
  }

  void reportImpression(int32_t type);
  void reportImpressionWithInviteID(int32_t type, std::string inviteID);
  void reportImpressionWithAdditionalData(int32_t type, std::string additionalData);
  void reportImpressionWithAdditionalData(int32_t type, std::string additionalData, int32_t additionalNumber);

  void backendDidSignalToResync();
  void setFastSyncingEnabled(bool enabled);
  bool isFastSyncingEnabled() const { return fastSyncingEnabled_; }

  int64_t version() const { return version_; }
  const std::shared_ptr<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions>& videoCallOptions() const {
    return videoCallOptions_;
  }
  const std::string& meetingSpaceID() const { return meetingSpaceID_; }
  double serverClockSkew() const { return serverClockSkew_; }
  virtual void setServerClockSkew(double skew) { serverClockSkew_ = skew; }
  bool isActive() const { return isActive_; }
  double pushReorderTimeout() const { return pushReorderTimeout_; }
  size_t pendingVersionCount() const { return pendingVersions_.size(); }
  bool hasOutOfOrderSyncTimer() const { return outOfOrderSyncTimer_ != nullptr; }
  size_t pendingRequestCount() const { return pendingRequests_.size(); }

 protected:
  // Reads the response's version; whether it changed the collection's
  // version. The device collection extends it.
  virtual bool extractResponseHeaders(const WDFGRPCMetadata& headers, WDFVersionPolicy versionPolicy);
  const std::shared_ptr<WDFImpressionReporter>& impressionReporter() const { return impressionReporter_; }
  const std::shared_ptr<WDFGRPCRequestSender>& requestSender() const { return requestSender_; }
  const std::shared_ptr<WDFGRPCClient>& grpcClient() const { return grpcClient_; }
  const std::shared_ptr<const WDFMeetingInfo>& meetingInfo() const { return meetingInfo_; }

 private:
  enum class VersionOrder { kOlder = 0, kSame = 1, kNext = 2, kSkippedAhead = 3 };
  using ParseResponse = std::function<WDFResourceRef(const std::string& bytes)>;

  void sendSerializedRequest(const std::string& methodPath, std::string request, WDFGRPCMetadata headers,
                             const WDFRequestRetryPolicy& retryPolicy, WDFVersionPolicy versionPolicy,
                             ParseResponse parse, RequestCompletion completion);
  bool handleNewVersionUpdate(int64_t version, const zintra::rtc::meetings::v1::MeetingsPushNotification* push);
  VersionOrder compareVersion(int64_t candidate) const;
  void applySyncVersion(int64_t version);
  void applyPendingPushNotificationsIfNeeded();
  void scheduleOutOfOrderSync();
  void outOfOrderSyncTimerFired();
  void cancelScheduledOutOfOrderSyncWithPushesApplied(bool pushesApplied);
  void clearPendingVersions();
  void requestResync();
  void setVersion(int64_t version);
  std::string collectionTypeData() const;

  std::shared_ptr<WDFGRPCClient> grpcClient_;
  std::shared_ptr<WDFGRPCRequestSender> requestSender_;
  std::shared_ptr<WDFImpressionReporter> impressionReporter_;
  std::weak_ptr<WDFCollectionSyncDelegate> syncDelegate_;
  IsEnabledBlock isEnabled_;
  std::shared_ptr<const WDFMeetingInfo> meetingInfo_;
  std::set<std::shared_ptr<WDFGRPCRequest>> pendingRequests_;
  std::shared_ptr<const com::zintra::wolk::mediaengines::sdk::VideoCallOptions> videoCallOptions_;
  double pushReorderTimeout_ = 0;
  std::map<int64_t, std::shared_ptr<const zintra::rtc::meetings::v1::MeetingsPushNotification>> pendingVersions_;
  std::shared_ptr<platform::dispatch::TimerSource> outOfOrderSyncTimer_;
  platform::dispatch::TimePoint outOfOrderSyncTimerStart_{};
  bool isActive_ = false;
  bool fastSyncingEnabled_ = false;
  double serverClockSkew_ = 0;
  int64_t version_ = kWDFCollectionInitialVersion;
  std::string meetingSpaceID_;
};
