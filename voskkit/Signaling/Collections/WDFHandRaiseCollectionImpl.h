#pragma once

// The raised hands of a meeting, at most one per meeting device. The local
// user raises the own hand, lowers one hand (the own, or as a host someone
// else's) and lowers all; remote changes arrive by push and sync and are
// published as added and deleted events. The local user's own requests
// update the stored hands without events: the caller has the promise.
// Made by the collections set only when the call options enable hand
// raising.
// Threading, ownership, errors: as WDFCollectionImpl.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "voskkit/Signaling/Collections/WDFCollectionImpl.h"

namespace zintra::rtc::meetings::v1 {
class HandRaise;
}

using WDFHandRaiseRef = std::shared_ptr<const zintra::rtc::meetings::v1::HandRaise>;

enum WDFHandRaiseImpression : int32_t {
  kWDFImpressionCreateHandRaiseRequest = 7045,
  kWDFImpressionCreateHandRaiseSuccess = 7046,
  kWDFImpressionCreateHandRaiseClientError = 7047,
  kWDFImpressionCreateHandRaiseServerError = 7048,
  kWDFImpressionDeleteLocalHandRaiseRequest = 7049,
  kWDFImpressionDeleteLocalHandRaiseSuccess = 7050,
  kWDFImpressionDeleteLocalHandRaiseClientError = 7051,
  kWDFImpressionDeleteLocalHandRaiseServerError = 7052,
  kWDFImpressionDeleteRemoteHandRaiseRequest = 7053,
  kWDFImpressionDeleteRemoteHandRaiseSuccess = 7054,
  kWDFImpressionDeleteRemoteHandRaiseClientError = 7055,
  kWDFImpressionDeleteRemoteHandRaiseServerError = 7056,
  kWDFImpressionClearHandRaisesRequest = 7057,
  kWDFImpressionClearHandRaisesSuccess = 7058,
  kWDFImpressionClearHandRaisesClientError = 7059,
  kWDFImpressionClearHandRaisesServerError = 7060,
  kWDFImpressionClearHandRaisesFailure = 7148,
};

class WDFHandRaiseCollectionImpl : public WDFCollectionImpl {
 public:
  explicit WDFHandRaiseCollectionImpl(Params params);

  // Raises the local user's hand; fulfilled with the server's hand raise.
  Promise<WDFHandRaiseRef> createHandRaise();
  // Lowers the hand of |deviceID|; fulfilled at once, without a request,
  // when no hand is stored for it.
  Promise<Void> removeHandRaiseForDeviceID(const std::string& deviceID, bool isLocal);
  Promise<Void> clearHandRaises();
  // Device id to its hand raise.
  const std::map<std::string, WDFHandRaiseRef>& resources() const { return handRaiseByDeviceID_; }

  void applyPushNotification(const zintra::rtc::meetings::v1::MeetingsPushNotification& push) override;
  void prepareSyncRequest(zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsRequest& request,
                          const zintra::rtc::meetings::v1::SyncMetadata* syncMetadata) override;
  void processSyncResponse(const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) override;
  WDFCollectionType collectionType() const override { return WDFCollectionType::kHandRaises; }
  int64_t getVersionNumberForPushNotification(
      const zintra::rtc::meetings::v1::MeetingsPushNotification& push) const override;
  const zintra::rtc::meetings::v1::SyncMetadata* syncMetadataForSyncResponse(
      const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) const override;

 private:
  template <class HandRaises>
  std::set<std::string> processModifiedHandRaises(const HandRaises& handRaises);
  template <class Names>
  void processDeletedHandRaises(const Names& names);
  template <class HandRaises>
  void processFullHandRaiseCollection(const HandRaises& handRaises);
  void addHandRaiseToCollection(const WDFHandRaiseRef& handRaise);
  void removeHandRaiseFromCollection(const std::string& deviceID);
  std::weak_ptr<WDFHandRaiseCollectionImpl> weakHandRaiseSelf();

  std::map<std::string, std::string> deviceIDByResourceName_;
  std::map<std::string, WDFHandRaiseRef> handRaiseByDeviceID_;
  WDFRequestRetryPolicy retryPolicy_;
};
