#pragma once

// Owned by the meeting: when the local device gains or loses the host flag,
// the poll and question collections fetch everything again (their versions
// are reset) and the collections' sync schedule restarts, since what a host
// may see differs.
// Threading: main queue.
// Ownership: holds the collections set strongly; the meeting releases the
// helper when it cleans up.

#include <memory>

#include "app/PubSub/PSObject.h"
#include "voskkit/Meeting/WDFMeetingHelpers.h"
#include "voskkit/Signaling/WDFCollections.h"

class WDFMultiModerationHelper : public WDFMultiModerationHelperInterface,
                                 public PSObject,
                                 public std::enable_shared_from_this<WDFMultiModerationHelper> {
 public:
  static std::shared_ptr<WDFMultiModerationHelper> initWithCollections(std::shared_ptr<WDFCollectionsPrivate> collections);
  explicit WDFMultiModerationHelper(std::shared_ptr<WDFCollectionsPrivate> collections);

  // Called once the local device exists: stores it and follows the device
  // collection's modifications.
  void setLocalDevice(WDFMeetingDeviceRef device) override;
  WDFMeetingDeviceRef localDevice() const { return localDevice_; }

  void handleDevicesModifiedEvent(const WDFCollectionResourcesModifiedEvent& event);
  void resetSyncCycleIfNeededWithMeetingDevice(const WDFMeetingDeviceRef& device);

 private:
  void setUpSubscriptions();

  std::shared_ptr<WDFCollectionsPrivate> collections_;
  WDFMeetingDeviceRef localDevice_;
};
