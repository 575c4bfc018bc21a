#pragma once

// The invites of a meeting space: rings users into the meeting in batches,
// fetches one invite by name, and follows the invites' notification state
// through pushes and sync (added, modified; deleted only by a sync that no
// longer lists one). Made by the collections set only when the call options
// enable invites.
// Threading, ownership, errors: as WDFCollectionImpl.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Async/Promise.h"
#include "protos/wire/zintra/rtc/meetings/v1/invite_service.pb.h"
#include "voskkit/Signaling/Collections/WDFCollectionImpl.h"

using WDFMeetingInviteRef = std::shared_ptr<const zintra::rtc::meetings::v1::MeetingInvite>;
using WDFInviteResponseItems = std::vector<zintra::rtc::meetings::v1::BatchCreateMeetingInvitesResponse::ResponseItem>;

// Domain of the error of a get with an empty name (code -1).
inline constexpr char kWDFInvalidInviteIDDomain[] = "Invalid invite ID.";

enum WDFInviteImpression : int32_t {
  kWDFImpressionInviteUserRequestSucceeded = 7196,
  kWDFImpressionBatchInviteUsersRequest = 7696,
  kWDFImpressionBatchInviteUsersClientError = 7697,
  kWDFImpressionBatchInviteUsersServerError = 7698,
  kWDFImpressionBatchInviteUsersSucceeded = 7699,
  kWDFImpressionGetInviteRequest = 8052,
  kWDFImpressionGetInviteSucceeded = 8053,
  kWDFImpressionGetInviteFailed = 8054,
};

class WDFInviteCollectionImpl : public WDFCollectionImpl {
 public:
  explicit WDFInviteCollectionImpl(Params params);

  // Rings |userIDs| (in order, one shared de-duplication id); fulfilled with
  // every response item, also those that carry only a status.
  Promise<WDFInviteResponseItems> inviteUsersWithIDs(const std::vector<std::string>& userIDs);
  Promise<WDFMeetingInviteRef> getInviteWithID(const std::string& inviteID);
  // Invite name to invite.
  const std::map<std::string, WDFMeetingInviteRef>& resources() const { return resources_; }
  int64_t clientDedupeId() const { return clientDedupeId_; }
  void setClientDedupeId(int64_t value) { clientDedupeId_ = value; }

  void applyPushNotification(const zintra::rtc::meetings::v1::MeetingsPushNotification& push) override;
  void prepareSyncRequest(zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsRequest& request,
                          const zintra::rtc::meetings::v1::SyncMetadata* syncMetadata) override;
  void processSyncResponse(const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) override;
  WDFCollectionType collectionType() const override { return WDFCollectionType::kInvites; }
  int64_t getVersionNumberForPushNotification(
      const zintra::rtc::meetings::v1::MeetingsPushNotification& push) const override;
  const zintra::rtc::meetings::v1::SyncMetadata* syncMetadataForSyncResponse(
      const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) const override;

 private:
  struct Changes {
    std::vector<WDFMeetingInviteRef> added;
    std::vector<WDFMeetingInviteRef> modified;
    std::vector<WDFMeetingInviteRef> deleted;
  };
  void classify(const zintra::rtc::meetings::v1::MeetingInvite& invite, Changes& changes) const;
  void applyAndPublish(const Changes& changes);
  void updateInvite(const WDFMeetingInviteRef& invite);
  std::weak_ptr<WDFInviteCollectionImpl> weakInviteSelf();

  WDFRequestRetryPolicy retryPolicy_;
  std::map<std::string, WDFMeetingInviteRef> resources_;
  int64_t clientDedupeId_ = 1;
};
