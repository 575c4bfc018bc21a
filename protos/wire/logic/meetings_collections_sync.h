#pragma once

// The collections of a meeting as the sync request and response name them,
// and the rules that order pushes and syncs by a collection's version.

#include <cstdint>
#include <optional>

namespace zintra::rtc::meetings::v1 {
class SyncMeetingSpaceCollectionsRequest;
class SyncMeetingSpaceCollectionsResponse;
class MeetingsPushNotification;
class MeetingHandRaisesPushNotification;
class MeetingSpace;
}  // namespace zintra::rtc::meetings::v1

namespace meetings {

namespace v1 = zintra::rtc::meetings::v1;

// The synced collections the client uses.
enum class CollectionKind {
  kSpace,
  kDevices,
  kMessages,
  kPolls,
  kPollSeriesMetadata,
  kQuestions,
  kQuestionSeriesMetadata,
  kBreakoutState,
  kBreakoutMembers,
  kHandRaises,
  kMeetingInvites,
};

const char* collectionName(CollectionKind kind);

// Sets the collection's sub-request. It carries the held version unless the
// sync is full or the collection holds no version yet (below 1); then the
// sub-request is present but empty, which asks for the whole collection.
void addCollectionSyncRequest(v1::SyncMeetingSpaceCollectionsRequest* request, CollectionKind kind,
                              int64_t heldVersion, bool fullSync);

// The version of the collection's full result; 0 when the response holds
// nothing or an unmodified result for it. Only a version above 0 may be
// applied (and only when the collection's own version check accepts it).
int64_t fullResultVersion(const v1::SyncMeetingSpaceCollectionsResponse& response, CollectionKind kind);

// What a collection does with a push of |incoming| while it holds |held|.
enum class PushOrder {
  kApply,     // exactly one above
  kIgnore,    // equal or older
  kHoldBack,  // a gap: wait for the missing version or a sync
};
PushOrder orderOfPush(int64_t held, int64_t incoming);

// The collection a push names; nothing for the pushes the client does not
// route (recordings, attachments, media session, initial media, none set).
std::optional<CollectionKind> collectionOfPush(const v1::MeetingsPushNotification& push);

// The new version a push carries, and whether it asks for a full resync.
int64_t pushVersion(const v1::MeetingsPushNotification& push);
bool pushRequestsResync(const v1::MeetingsPushNotification& push);

// A full set of hand raises together with modified or deleted entries is
// ambiguous and must be rejected.
bool isAmbiguousHandRaisePush(const v1::MeetingHandRaisesPushNotification& push);

// Whether a space blocks direct peer-to-peer media: its recording session,
// broadcast session or any public live stream is starting or active.
bool spaceBlocksDirectMedia(const v1::MeetingSpace& space);

}  // namespace meetings
