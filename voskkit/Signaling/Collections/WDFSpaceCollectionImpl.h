#pragma once

// The meeting's one meeting space: creates or resolves it (by link, code or
// chat group), updates it, ends the conference, and keeps the stored copy
// current from space pushes and the periodic sync. It publishes an added
// event after a create, WDFMeetingSpaceResolvedEvent after a resolve and a
// modified event whenever a newer copy of the same space replaces it.
// Threading: main queue only.
// Ownership: the collections set owns it; answers reach it weakly and still
// call the caller's block.
// Errors: the request's "io.grpc" error; the stored space is then unchanged.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "voskkit/Signaling/Collections/WDFCollectionImpl.h"

namespace zintra::rtc::meetings::v1 {
class ResolveMeetingSpaceRequest;
class VoskId;
}  // namespace zintra::rtc::meetings::v1

enum WDFSpaceCollectionImpression : int32_t {
  kWDFImpressionMeetingCodeResolveAttempt = 3357,
  kWDFImpressionMeetingCodeResolveSuccess = 3358,
  kWDFImpressionResolveMeetingSpaceError = 5748,
  kWDFImpressionUpdateMeetingSpaceError = 5750,
  kWDFImpressionCreateMeetingSpaceError = 5753,
  kWDFImpressionResolveMeetingSpaceAttempted = 6132,
  kWDFImpressionResolveMeetingSpaceSuccess = 6133,
  kWDFImpressionUpdateMeetingSpaceAttempted = 6134,
  kWDFImpressionUpdateMeetingSpaceSuccess = 6135,
  kWDFImpressionCreateMeetingSpaceAttempted = 6143,
  kWDFImpressionCreateMeetingSpaceSuccess = 6144,
  kWDFImpressionEndConferenceAttempted = 6715,
  kWDFImpressionEndConferenceSucceeded = 6716,
  kWDFImpressionEndConferenceFailed = 6717,
  kWDFImpressionResolveWithLastMeetingToken = 10179,
};

class WDFSpaceCollectionImpl : public WDFCollectionImpl, public WDFSpaceCollection {
 public:
  explicit WDFSpaceCollectionImpl(Params params);

  void create(SpaceCompletion completion) override;
  void resolveWithTolvanesChatGroupID(const std::string& groupID, bool isAudioCall,
                                      SpaceCompletion completion) override;
  void resolveWithCode(const std::string& meetingCode, SpaceCompletion completion) override;
  void resolveWithURL(const std::string& meetingURL, SpaceCompletion completion) override;
  // |request| as prepared by the caller; |voskID| names the target.
  void resolveWithRequest(const zintra::rtc::meetings::v1::ResolveMeetingSpaceRequest& request,
                          const zintra::rtc::meetings::v1::VoskId& voskID, SpaceCompletion completion);
  WDFMeetingSpaceRef resource() const override { return resource_; }
  std::shared_ptr<const WDFMeetingSpaceInfo> meetingSpaceInfo() const override;
  Promise<Void> endConference(const std::string& meetingSpaceID) override;
  // Sends the paths as the update mask, an empty list as an empty mask.
  void update(const zintra::rtc::meetings::v1::MeetingSpace& space, std::vector<std::string> updateMaskPaths,
              SpaceCompletion completion) override;
  // Sends no update mask.
  void update(const zintra::rtc::meetings::v1::MeetingSpace& space, SpaceCompletion completion);
  bool isFastSyncingEnabled() const override { return WDFCollectionImpl::isFastSyncingEnabled(); }
  void setFastSyncingEnabled(bool enabled) override { WDFCollectionImpl::setFastSyncingEnabled(enabled); }

  void applyPushNotification(const zintra::rtc::meetings::v1::MeetingsPushNotification& push) override;
  void prepareSyncRequest(zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsRequest& request,
                          const zintra::rtc::meetings::v1::SyncMetadata* syncMetadata) override;
  void processSyncResponse(const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) override;
  WDFCollectionType collectionType() const override { return WDFCollectionType::kSpace; }
  int64_t getVersionNumberForPushNotification(
      const zintra::rtc::meetings::v1::MeetingsPushNotification& push) const override;
  const zintra::rtc::meetings::v1::SyncMetadata* syncMetadataForSyncResponse(
      const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) const override;

 private:
  void updateWithMask(const zintra::rtc::meetings::v1::MeetingSpace& space,
                      std::optional<std::vector<std::string>> updateMaskPaths, SpaceCompletion completion);
  // Stores |space| and publishes a modification when it is a different copy
  // of the stored space.
  void processMeetingSpace(const zintra::rtc::meetings::v1::MeetingSpace& space);
  void storeAndPublish(WDFMeetingSpaceRef space, bool resolved);
  WDFGRPCMetadata startSourceHeaders() const;
  std::weak_ptr<WDFSpaceCollectionImpl> weakSpaceSelf();

  WDFMeetingSpaceRef resource_;
};
