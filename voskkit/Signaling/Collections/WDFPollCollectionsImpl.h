#pragma once

// The meeting's polls and the metadata of its poll series. The collections
// set makes both only when the call options enable polls; they sync only
// while the meeting's shouldSyncPolls answers true, but their pushes apply
// regardless. Local writes change the stored polls on success without an
// event; the server's later push or sync is measured against that copy.
// Threading, ownership, errors: as WDFCollectionImpl (a released collection
// still settles its promises, changing nothing).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "voskkit/Signaling/Collections/WDFCollectionImpl.h"

namespace zintra::rtc::meetings::v1 {
class Poll;
class PollSeriesMetadata;
}  // namespace zintra::rtc::meetings::v1

using WDFPollRef = std::shared_ptr<const zintra::rtc::meetings::v1::Poll>;
using WDFPollSeriesMetadataRef = std::shared_ptr<const zintra::rtc::meetings::v1::PollSeriesMetadata>;

// Impression codes: attempt, success, server error, client error.
inline constexpr int32_t kWDFImpressionPollsCreateRequest = 7422;
inline constexpr int32_t kWDFImpressionPollsDeleteRequest = 7426;
inline constexpr int32_t kWDFImpressionPollsUpdateRequest = 7430;
inline constexpr int32_t kWDFImpressionPollsSubmitAnswerRequest = 7434;

class WDFPollCollectionImpl : public WDFCollectionImpl {
 public:
  explicit WDFPollCollectionImpl(Params params);

  // A draft poll in |seriesName| with one multiple-choice question, its
  // choices in the given order, responses visible to moderators.
  Promise<WDFPollRef> createPollInSeries(const std::string& seriesName, const std::string& questionText,
                                         const std::vector<std::string>& choices);
  Promise<WDFRequestResult> deletePollWithName(const std::string& pollName);
  // Sends |poll| whole (no field mask).
  Promise<WDFPollRef> updatePoll(const zintra::rtc::meetings::v1::Poll& poll);
  // Stores nothing: the new counts arrive with the next push or sync.
  Promise<Void> submitAnswerForPollWithName(const std::string& pollName, const std::string& choiceText);

  // In no defined order.
  std::vector<WDFPollRef> resources() const;
  int64_t nextClientDedupeID() const { return clientDedupeID_; }

  void applyPushNotification(const zintra::rtc::meetings::v1::MeetingsPushNotification& push) override;
  void prepareSyncRequest(zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsRequest& request,
                          const zintra::rtc::meetings::v1::SyncMetadata* syncMetadata) override;
  void processSyncResponse(const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) override;
  WDFCollectionType collectionType() const override { return WDFCollectionType::kPolls; }
  int64_t getVersionNumberForPushNotification(
      const zintra::rtc::meetings::v1::MeetingsPushNotification& push) const override;
  const zintra::rtc::meetings::v1::SyncMetadata* syncMetadataForSyncResponse(
      const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) const override;

 private:
  int64_t clientDedupeID_ = 1;
  WDFRequestRetryPolicy retryPolicy_;
  std::map<std::string, WDFPollRef> pollByName_;
};

// Series are only added or modified, never removed.
class WDFPollSeriesMetadataCollectionImpl : public WDFCollectionImpl {
 public:
  explicit WDFPollSeriesMetadataCollectionImpl(Params params);

  const std::map<std::string, WDFPollSeriesMetadataRef>& resources() const { return resources_; }

  void applyPushNotification(const zintra::rtc::meetings::v1::MeetingsPushNotification& push) override;
  void prepareSyncRequest(zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsRequest& request,
                          const zintra::rtc::meetings::v1::SyncMetadata* syncMetadata) override;
  void processSyncResponse(const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) override;
  WDFCollectionType collectionType() const override { return WDFCollectionType::kPollSeriesMetadata; }
  int64_t getVersionNumberForPushNotification(
      const zintra::rtc::meetings::v1::MeetingsPushNotification& push) const override;
  const zintra::rtc::meetings::v1::SyncMetadata* syncMetadataForSyncResponse(
      const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) const override;

 private:
  std::map<std::string, WDFPollSeriesMetadataRef> resources_;
};
