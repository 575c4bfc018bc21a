#pragma once

// The meeting's questions (Q&A) and the metadata of its question series. The
// collections set makes both only when the call options enable questions;
// they sync only while the meeting's shouldSyncQuestions answers true, but
// their pushes apply regardless. Local writes change the stored tables on
// success without an event; vote counts arrive with the next push or sync.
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
class Question;
class QuestionSeriesMetadata;
enum QuestionVoteType : int;
}  // namespace zintra::rtc::meetings::v1

using WDFQuestionRef = std::shared_ptr<const zintra::rtc::meetings::v1::Question>;
using WDFQuestionSeriesMetadataRef = std::shared_ptr<const zintra::rtc::meetings::v1::QuestionSeriesMetadata>;

// Impression codes: attempt; success, server error and client error follow.
inline constexpr int32_t kWDFImpressionQuestionsCreateRequest = 7294;
inline constexpr int32_t kWDFImpressionQuestionsAnonymousCreateRequest = 8659;
inline constexpr int32_t kWDFImpressionQuestionsDeleteRequest = 7298;
inline constexpr int32_t kWDFImpressionQuestionsCastVoteRequest = 7302;
inline constexpr int32_t kWDFImpressionQuestionsToggleAcceptingRequest = 7474;
inline constexpr int32_t kWDFImpressionQuestionsToggleAnonymousRequest = 8663;

class WDFQuestionCollectionImpl : public WDFCollectionImpl {
 public:
  explicit WDFQuestionCollectionImpl(Params params);

  Promise<WDFQuestionRef> createQuestionInSeries(const std::string& seriesName, const std::string& text,
                                                 bool isAnonymous = false);
  Promise<Void> deleteQuestionWithID(const std::string& questionName);
  Promise<Void> upvoteQuestionWithID(const std::string& questionName);
  Promise<Void> removeUpvoteForQuestionWithID(const std::string& questionName);
  Promise<Void> castVote(zintra::rtc::meetings::v1::QuestionVoteType voteType, const std::string& questionName);

  // In no defined order.
  std::vector<WDFQuestionRef> resources() const;
  int64_t nextClientDedupeID() const { return clientDedupeID_; }

  void applyPushNotification(const zintra::rtc::meetings::v1::MeetingsPushNotification& push) override;
  void prepareSyncRequest(zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsRequest& request,
                          const zintra::rtc::meetings::v1::SyncMetadata* syncMetadata) override;
  void processSyncResponse(const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) override;
  WDFCollectionType collectionType() const override { return WDFCollectionType::kQuestions; }
  int64_t getVersionNumberForPushNotification(
      const zintra::rtc::meetings::v1::MeetingsPushNotification& push) const override;
  const zintra::rtc::meetings::v1::SyncMetadata* syncMetadataForSyncResponse(
      const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) const override;

 private:
  int64_t clientDedupeID_ = 1;
  WDFRequestRetryPolicy retryPolicy_;
  std::map<std::string, WDFQuestionRef> resourcesDictionary_;
};

// Series are only added or modified, never removed.
class WDFQuestionSeriesMetadataCollectionImpl : public WDFCollectionImpl {
 public:
  explicit WDFQuestionSeriesMetadataCollectionImpl(Params params);

  // The moderator's switches; each sends one masked update.
  Promise<WDFQuestionSeriesMetadataRef> setAcceptingQuestions(bool accepting, const std::string& seriesName);
  Promise<WDFQuestionSeriesMetadataRef> setAllowAnonymousQuestions(bool allow, const std::string& seriesName);

  const std::map<std::string, WDFQuestionSeriesMetadataRef>& resources() const { return resources_; }

  void applyPushNotification(const zintra::rtc::meetings::v1::MeetingsPushNotification& push) override;
  void prepareSyncRequest(zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsRequest& request,
                          const zintra::rtc::meetings::v1::SyncMetadata* syncMetadata) override;
  void processSyncResponse(const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) override;
  WDFCollectionType collectionType() const override { return WDFCollectionType::kQuestionSeriesMetadata; }
  int64_t getVersionNumberForPushNotification(
      const zintra::rtc::meetings::v1::MeetingsPushNotification& push) const override;
  const zintra::rtc::meetings::v1::SyncMetadata* syncMetadataForSyncResponse(
      const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) const override;

 private:
  Promise<WDFQuestionSeriesMetadataRef> updateSeries(
      const zintra::rtc::meetings::v1::QuestionSeriesMetadata& metadata, const std::string& maskPath,
      int32_t impression);

  WDFRequestRetryPolicy retryPolicy_;
  std::map<std::string, WDFQuestionSeriesMetadataRef> resources_;
};
