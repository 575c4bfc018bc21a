#pragma once

// The in-call chat messages of one meeting space. Sends the local user's
// messages, lists the space's messages on demand and takes in those that
// arrive by push and sync. Every message seen for the first time is
// published once as added, in timestamp order; a known message is never
// replaced (edits of known messages are not taken in).
// Threading, ownership, errors: as WDFCollectionImpl.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Promise.h"
#include "voskkit/Signaling/Collections/WDFCollectionImpl.h"

namespace zintra::rtc::meetings::v1 {
class ListMeetingMessagesResponse;
class MeetingMessage;
}  // namespace zintra::rtc::meetings::v1

using WDFMeetingMessageRef = std::shared_ptr<const zintra::rtc::meetings::v1::MeetingMessage>;

enum WDFMessageImpression : int32_t {
  kWDFImpressionChatMessageSent = 3801,
  kWDFImpressionChatListMessagesSuccess = 3802,
  kWDFImpressionChatListMessagesClientError = 3803,
  kWDFImpressionChatListMessagesServerError = 3804,
  kWDFImpressionChatSendMessageSuccess = 3805,
  kWDFImpressionChatSendMessageClientError = 3806,
  kWDFImpressionChatSendMessageServerError = 3807,
  kWDFImpressionChatMessageReceived = 3812,
};

class WDFMessageCollectionImpl : public WDFCollectionImpl {
 public:
  // Called once: the list response or the error.
  using ListCompletion =
      std::function<void(std::shared_ptr<const zintra::rtc::meetings::v1::ListMeetingMessagesResponse> response,
                         std::optional<Error> error)>;

  explicit WDFMessageCollectionImpl(Params params);

  // Sends a chat message; fulfilled with the stored message.
  Promise<WDFMeetingMessageRef> createForMeetingSpaceID(const std::string& meetingSpaceID,
                                                        const std::string& messageText);
  // Lists the space's messages and adds the unknown ones; |completion| may
  // be null.
  void listForMeetingSpaceID(const std::string& meetingSpaceID, ListCompletion completion);
  // Lists the collection's own space; failures are only logged.
  void syncMessages();
  // Every message seen, in no defined order.
  std::vector<WDFMeetingMessageRef> resources() const;
  int64_t clientDedupeId() const { return clientDedupeId_; }

  void applyPushNotification(const zintra::rtc::meetings::v1::MeetingsPushNotification& push) override;
  void prepareSyncRequest(zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsRequest& request,
                          const zintra::rtc::meetings::v1::SyncMetadata* syncMetadata) override;
  void processSyncResponse(const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) override;
  WDFCollectionType collectionType() const override { return WDFCollectionType::kMessages; }
  int64_t getVersionNumberForPushNotification(
      const zintra::rtc::meetings::v1::MeetingsPushNotification& push) const override;
  const zintra::rtc::meetings::v1::SyncMetadata* syncMetadataForSyncResponse(
      const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) const override;

 private:
  template <class Messages>
  void addMessages(const Messages& messages);
  std::weak_ptr<WDFMessageCollectionImpl> weakMessageSelf();

  int64_t clientDedupeId_ = 1;
  WDFRequestRetryPolicy retryPolicy_;
  std::map<std::string, WDFMeetingMessageRef> resourcesDictionary_;
};
