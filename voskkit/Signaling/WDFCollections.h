#pragma once

// The meeting's synced collections as the meeting model uses them: the set
// (WDFCollections / WDFCollectionsPrivate), the device and space collections
// it drives, the other collections it hands pushes to, and the resource
// events they publish on themselves.
// Threading: main queue; completions and promise continuations on the main
// queue.
// Ownership: the meeting owns the set; the set owns the collections; the
// sync delegate is held weakly.
// Errors: "io.grpc" errors of the failed request (WDFGRPCErrors.h).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSPublisher.h"

namespace google::protobuf {
class Message;
}
namespace zintra::rtc::meetings::v1 {
class MeetingDevice;
class MeetingSpace;
class MeetingsPushNotification;
}  // namespace zintra::rtc::meetings::v1
namespace communication::media::viewer {
class ViewerChannelToClient;
}

class WDFMeetingSpaceInfo;

using WDFResourceRef = std::shared_ptr<const google::protobuf::Message>;
using WDFMeetingDeviceRef = std::shared_ptr<const zintra::rtc::meetings::v1::MeetingDevice>;
using WDFMeetingSpaceRef = std::shared_ptr<const zintra::rtc::meetings::v1::MeetingSpace>;

// The outcome of one collection request.
struct WDFRequestResult {
  // The response's version moved the collection forward.
  bool versionApplied = false;
  WDFResourceRef data;
};

// Resources added, changed or removed by a push or a sync.
class WDFCollectionResourcesEvent : public PSEvent {
  PS_EVENT_CLASS(WDFCollectionResourcesEvent, PSEvent)
 public:
  explicit WDFCollectionResourcesEvent(std::vector<WDFResourceRef> resources) : resources_(std::move(resources)) {}
  const std::vector<WDFResourceRef>& resources() const { return resources_; }

  // The resources that are T (include T's generated header), in order.
  template <class T>
  std::vector<std::shared_ptr<const T>> resourcesOfType() const {
    std::vector<std::shared_ptr<const T>> out;
    for (const WDFResourceRef& r : resources_) {
      if (auto t = std::dynamic_pointer_cast<const T>(r)) out.push_back(std::move(t));
    }
    return out;
  }

 private:
  std::vector<WDFResourceRef> resources_;
};

#define WDF_RESOURCES_EVENT(Name, Parent)   \
  class Name : public Parent {              \
    PS_EVENT_CLASS(Name, Parent)            \
   public:                                  \
    using Parent::Parent;                   \
  };
WDF_RESOURCES_EVENT(WDFCollectionResourcesAddedEvent, WDFCollectionResourcesEvent)
WDF_RESOURCES_EVENT(WDFCollectionResourcesModifiedEvent, WDFCollectionResourcesEvent)
WDF_RESOURCES_EVENT(WDFCollectionResourcesDeletedEvent, WDFCollectionResourcesEvent)
WDF_RESOURCES_EVENT(WDFDevicesJoinedEvent, WDFCollectionResourcesEvent)
WDF_RESOURCES_EVENT(WDFDevicesLeftEvent, WDFCollectionResourcesEvent)
WDF_RESOURCES_EVENT(WDFMeetingSpaceResolvedEvent, WDFCollectionResourcesEvent)
#undef WDF_RESOURCES_EVENT

// Every collection: applies its member of a meetings push in version order.
class WDFCollection : public virtual PSPublisher {
 public:
  ~WDFCollection() override = default;
  // |push| is the envelope whose one-of case names this collection.
  virtual void handlePushNotification(const zintra::rtc::meetings::v1::MeetingsPushNotification& push) = 0;
  // Forgets the version (and held pushes): the next sync asks for the whole
  // collection.
  virtual void resetVersion() = 0;
};

class WDFSpaceCollection : public virtual WDFCollection {
 public:
  // Exactly once: the space, or an error.
  using SpaceCompletion = std::function<void(WDFMeetingSpaceRef space, std::optional<Error> error)>;

  virtual void create(SpaceCompletion completion) = 0;
  virtual void resolveWithTolvanesChatGroupID(const std::string& groupID, bool isAudioCall,
                                              SpaceCompletion completion) = 0;
  virtual void resolveWithCode(const std::string& meetingCode, SpaceCompletion completion) = 0;
  virtual void resolveWithURL(const std::string& meetingURL, SpaceCompletion completion) = 0;
  // Null before the space is known.
  virtual WDFMeetingSpaceRef resource() const = 0;
  virtual std::shared_ptr<const WDFMeetingSpaceInfo> meetingSpaceInfo() const = 0;
  virtual Promise<Void> endConference(const std::string& meetingSpaceID) = 0;
  // Partial update of |space| (carrying meetingSpaceId) by snake-case paths.
  virtual void update(const zintra::rtc::meetings::v1::MeetingSpace& space, std::vector<std::string> updateMaskPaths,
                      SpaceCompletion completion) = 0;
  virtual bool isFastSyncingEnabled() const = 0;
  virtual void setFastSyncingEnabled(bool enabled) = 0;
};

class WDFDeviceCollection : public virtual WDFCollection {
 public:
  using DevicesCompletion =
      std::function<void(std::vector<WDFMeetingDeviceRef> devices, std::optional<Error> error)>;

  virtual WDFMeetingDeviceRef localDevice() const = 0;
  virtual void setLocalDevice(WDFMeetingDeviceRef device) = 0;
  virtual std::optional<std::string> tolvaneID() const = 0;
  // Stored devices whose `joined` is set.
  virtual std::vector<WDFMeetingDeviceRef> joinedDevices() const = 0;
  // Every stored device by meetingDeviceId.
  virtual const std::map<std::string, WDFMeetingDeviceRef>& resources() const = 0;

  // Creates the local device (stored before the promise settles). A
  // displayName of nullopt or "" sends none.
  virtual Promise<WDFMeetingDeviceRef> createForMeetingSpaceID(const std::string& meetingSpaceID,
                                                               const std::string& cloudMediaSessionID,
                                                               int32_t joinState, const std::string& inviteID,
                                                               std::optional<std::string> displayName) = 0;
  // Partial update of |device| (carrying meetingDeviceId); no paths sends
  // the set fields.
  virtual Promise<WDFRequestResult> update(const zintra::rtc::meetings::v1::MeetingDevice& device,
                                           std::vector<std::string> maskPaths = {}) = 0;
  virtual Promise<WDFRequestResult> updateDevicesWithIDs(std::vector<std::string> deviceIDs,
                                                         const zintra::rtc::meetings::v1::MeetingDevice& desiredState,
                                                         std::vector<std::string> updateMaskPaths) = 0;
  virtual Promise<WDFRequestResult> blockUser(const std::string& userID) = 0;
  virtual Promise<WDFRequestResult> promoteDeviceToCohost(const std::string& deviceID) = 0;
  virtual Promise<WDFRequestResult> demoteDeviceFromCohost(const std::string& deviceID) = 0;
  // Lists the space's devices and stores them (the local one included)
  // before calling back.
  virtual void list(const std::string& meetingSpaceID, DevicesCompletion completion) = 0;
  virtual Promise<WDFMeetingDeviceRef> getLocalDeviceWithFieldMask(const std::string& fieldMask) = 0;
};

// What the collections set asks the meeting.
class WDFCollectionsSyncDelegate {
 public:
  virtual ~WDFCollectionsSyncDelegate() = default;
  virtual bool shouldSyncBreakoutRooms() const = 0;
  virtual bool shouldSyncPolls() const = 0;
  virtual bool shouldSyncQuestions() const = 0;
  virtual void handleCollectionSyncEncounteredFatalError(const Error& error) = 0;
};

// The set as the app layer sees it.
class WDFCollections {
 public:
  virtual ~WDFCollections() = default;
  virtual std::shared_ptr<WDFDeviceCollection> deviceCollection() const = 0;
  virtual std::shared_ptr<WDFSpaceCollection> spaceCollection() const = 0;
  virtual std::shared_ptr<WDFCollection> messageCollection() const = 0;
  virtual std::shared_ptr<WDFCollection> pollSeriesMetadataCollection() const = 0;
  virtual std::shared_ptr<WDFCollection> pollCollection() const = 0;
  virtual std::shared_ptr<WDFCollection> questionSeriesMetadataCollection() const = 0;
  virtual std::shared_ptr<WDFCollection> questionCollection() const = 0;
  virtual std::shared_ptr<WDFCollection> breakoutStateCollection() const = 0;
  virtual std::shared_ptr<WDFCollection> breakoutMemberCollection() const = 0;
  virtual std::shared_ptr<WDFCollection> handRaiseCollection() const = 0;
  virtual std::shared_ptr<WDFCollection> inviteCollection() const = 0;
};

// The set as the meeting drives it.
class WDFCollectionsPrivate : public WDFCollections {
 public:
  virtual void setDelegate(std::weak_ptr<WDFCollectionsSyncDelegate> delegate) = 0;
  virtual void startSyncing() = 0;
  virtual void cancelPendingRequests() = 0;
  virtual void cleanUp() = 0;
  // Stops the sync timer, syncs at once and starts the timer again.
  virtual void resetSyncSchedule() = 0;
  virtual void handleViewerEvent(const communication::media::viewer::ViewerChannelToClient& resource) = 0;
};
