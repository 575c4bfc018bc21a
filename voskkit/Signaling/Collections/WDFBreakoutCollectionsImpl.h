#pragma once

// The two breakout collections: the meeting's one breakout state (sessions,
// countdown, ask-for-help) and the local user's own breakout-member entries.
// Both exist only when the video-call options enable breakout rooms and sync
// only while the meeting's shouldSyncBreakoutRooms answers true (the
// collections set's enabling block).
// Threading, ownership, errors: as WDFCollectionImpl.

#include <map>
#include <memory>
#include <string>

#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "voskkit/Signaling/Collections/WDFCollectionImpl.h"

namespace zintra::rtc::meetings::v1 {
class MeetingBreakoutMember;
class MeetingBreakoutState;
}  // namespace zintra::rtc::meetings::v1

using WDFBreakoutStateRef = std::shared_ptr<const zintra::rtc::meetings::v1::MeetingBreakoutState>;
using WDFBreakoutMemberRef = std::shared_ptr<const zintra::rtc::meetings::v1::MeetingBreakoutMember>;

// User-info key set (to true) on a refused toggle whose reason is that the
// moderator is already in the session.
inline constexpr char kWDFHostInRoomErrorKey[] = "hostInRoomError";

class WDFBreakoutStateCollectionImpl : public WDFCollectionImpl {
 public:
  explicit WDFBreakoutStateCollectionImpl(Params params);

  // Null until the first push or sync.
  WDFBreakoutStateRef resource() const { return resource_; }
  // Stores the skew and publishes WDFServerClockSkewModifiedEvent, every time.
  void setServerClockSkew(double skew) override;
  // Fulfilled with nothing once the server took it; the new state arrives by
  // push or sync.
  Promise<Void> toggleAskForHelpForBreakoutSessionID(const std::string& sessionID, bool active);

  void applyPushNotification(const zintra::rtc::meetings::v1::MeetingsPushNotification& push) override;
  void prepareSyncRequest(zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsRequest& request,
                          const zintra::rtc::meetings::v1::SyncMetadata* syncMetadata) override;
  void processSyncResponse(const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) override;
  WDFCollectionType collectionType() const override { return WDFCollectionType::kBreakoutState; }
  int64_t getVersionNumberForPushNotification(
      const zintra::rtc::meetings::v1::MeetingsPushNotification& push) const override;
  const zintra::rtc::meetings::v1::SyncMetadata* syncMetadataForSyncResponse(
      const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) const override;

 private:
  void processBreakoutState(const zintra::rtc::meetings::v1::MeetingBreakoutState& state);

  WDFRequestRetryPolicy retryPolicy_;
  WDFBreakoutStateRef resource_;
};

class WDFBreakoutMemberCollectionImpl : public WDFCollectionImpl {
 public:
  explicit WDFBreakoutMemberCollectionImpl(Params params);

  // The local user's entries by member name; entries are never removed.
  std::map<std::string, WDFBreakoutMemberRef> resources() const { return resources_; }

  void applyPushNotification(const zintra::rtc::meetings::v1::MeetingsPushNotification& push) override;
  void prepareSyncRequest(zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsRequest& request,
                          const zintra::rtc::meetings::v1::SyncMetadata* syncMetadata) override;
  void processSyncResponse(const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) override;
  WDFCollectionType collectionType() const override { return WDFCollectionType::kBreakoutMembers; }
  int64_t getVersionNumberForPushNotification(
      const zintra::rtc::meetings::v1::MeetingsPushNotification& push) const override;
  const zintra::rtc::meetings::v1::SyncMetadata* syncMetadataForSyncResponse(
      const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) const override;

 private:
  template <class Members>
  void processBreakoutMembers(const Members& members);

  std::map<std::string, WDFBreakoutMemberRef> resources_;
};
