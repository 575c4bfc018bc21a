#pragma once

// The meeting's synced view of every meeting device in the space. It creates
// the local device, updates it and other devices (admit, deny, bulk, cohost,
// block), lists them, and keeps them current from device pushes and the
// periodic sync; after each change it publishes added, modified, deleted,
// joined and left events from itself.
// Threading: main queue only.
// Ownership: the collections set owns it; answers reach it weakly and still
// settle the caller's promise or block when it is gone.
// Errors: the request's "io.grpc" error; the local-device read without the
// acknowledgement fallback fails at once (domain "Experiment is not turned
// on.", code -1).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "voskkit/Signaling/Collections/WDFCollectionImpl.h"
#include "voskkit/Signaling/WDFStatefulHeaderManager.h"

namespace zintra::rtc::meetings::v1 {
class ListMeetingDevicesResponse;
}

// Impression codes of the device requests.
enum WDFDeviceCollectionImpression : int32_t {
  kWDFImpressionMeetingDeviceAddRequestNoToken = 4206,
  kWDFImpressionMeetingDeviceAddRequestHasToken = 4207,
  kWDFImpressionListMeetingDevicesAttempted = 4364,
  kWDFImpressionListMeetingDevicesSuccess = 4365,
  kWDFImpressionListMeetingDevicesClientError = 4366,
  kWDFImpressionListMeetingDevicesServerError = 4367,
  kWDFImpressionCreateMeetingDeviceAttempted = 6136,
  kWDFImpressionCreateMeetingDeviceSuccess = 6137,
  kWDFImpressionUpdateMeetingDeviceAttempted = 6138,
  kWDFImpressionUpdateMeetingDeviceSuccess = 6139,
  kWDFImpressionCreateMeetingDeviceError = 5751,
  kWDFImpressionUpdateMeetingDeviceError = 5752,
  kWDFImpressionPromoteCohostAttempted = 7860,
  kWDFImpressionPromoteCohostError = 7861,
  kWDFImpressionPromoteCohostSuccess = 7862,
  kWDFImpressionDemoteCohostAttempted = 7863,
  kWDFImpressionDemoteCohostError = 7864,
  kWDFImpressionDemoteCohostSuccess = 7865,
  kWDFImpressionBlockUserAttempted = 8703,
  kWDFImpressionBlockUserSuccess = 8704,
  kWDFImpressionBlockUserError = 8705,
};

// The domain of the local-device read refused without the experiment.
inline constexpr char kWDFAckFallbackDisabledDomain[] = "Experiment is not turned on.";

class WDFDeviceCollectionImpl : public WDFCollectionImpl, public WDFDeviceCollection {
 public:
  using DeviceCompletion = std::function<void(WDFMeetingDeviceRef device, std::optional<Error> error)>;

  WDFDeviceCollectionImpl(Params params, std::shared_ptr<WDFStatefulHeaderManager> statefulHeaderManager);

  WDFMeetingDeviceRef localDevice() const override { return localDevice_; }
  void setLocalDevice(WDFMeetingDeviceRef device) override { localDevice_ = std::move(device); }
  std::optional<std::string> tolvaneID() const override { return tolvaneID_; }
  std::vector<WDFMeetingDeviceRef> joinedDevices() const override;
  // Every known device by id.
  const std::map<std::string, WDFMeetingDeviceRef>& resources() const override { return resources_; }

  Promise<WDFMeetingDeviceRef> createForMeetingSpaceID(const std::string& meetingSpaceID,
                                                       const std::string& cloudMediaSessionID, int32_t joinState,
                                                       const std::string& inviteID,
                                                       std::optional<std::string> displayName) override;
  Promise<WDFRequestResult> update(const zintra::rtc::meetings::v1::MeetingDevice& device,
                                   std::vector<std::string> maskPaths = {}) override;
  // The block form: the answer's device (or null) and the error.
  void update(const zintra::rtc::meetings::v1::MeetingDevice& device, std::vector<std::string> maskPaths,
              DeviceCompletion completion);
  Promise<WDFRequestResult> updateDevicesWithIDs(std::vector<std::string> deviceIDs,
                                                 const zintra::rtc::meetings::v1::MeetingDevice& desiredState,
                                                 std::vector<std::string> updateMaskPaths) override;
  Promise<WDFRequestResult> blockUser(const std::string& userID) override;
  Promise<WDFRequestResult> promoteDeviceToCohost(const std::string& deviceID) override;
  Promise<WDFRequestResult> demoteDeviceFromCohost(const std::string& deviceID) override;
  void list(const std::string& meetingSpaceID, DevicesCompletion completion) override;
  Promise<WDFMeetingDeviceRef> getLocalDeviceWithFieldMask(const std::string& fieldMask) override;

  void applyPushNotification(const zintra::rtc::meetings::v1::MeetingsPushNotification& push) override;
  void prepareSyncRequest(zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsRequest& request,
                          const zintra::rtc::meetings::v1::SyncMetadata* syncMetadata) override;
  void processSyncResponse(const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) override;
  WDFCollectionType collectionType() const override { return WDFCollectionType::kDevices; }
  int64_t getVersionNumberForPushNotification(
      const zintra::rtc::meetings::v1::MeetingsPushNotification& push) const override;
  const zintra::rtc::meetings::v1::SyncMetadata* syncMetadataForSyncResponse(
      const zintra::rtc::meetings::v1::SyncMeetingSpaceCollectionsResponse& response) const override;
  // Forgets the local device; the stored devices and the call id stay.
  void cleanUp() override;

  // The full reconciliation of list answers and sync parts: a device the
  // list leaves out is deleted.
  void processDevices(const std::vector<WDFMeetingDeviceRef>& devices);

 protected:
  bool extractResponseHeaders(const WDFGRPCMetadata& headers, WDFVersionPolicy versionPolicy) override;

 private:
  Promise<WDFRequestResult> sendHostAction(const char* action, const std::string& methodPath,
                                           const std::string& deviceID, bool answerDeletes);
  void addDeviceSupportedFeatures(zintra::rtc::meetings::v1::MeetingDevice& device) const;
  void addDeviceClientCapabilities(zintra::rtc::meetings::v1::MeetingDevice& device) const;
  void updateStateAndPublishEvents(const std::vector<WDFMeetingDeviceRef>& added,
                                   const std::vector<WDFMeetingDeviceRef>& modified,
                                   const std::vector<WDFMeetingDeviceRef>& deleted);
  std::weak_ptr<WDFDeviceCollectionImpl> weakDeviceSelf();

  std::shared_ptr<WDFStatefulHeaderManager> statefulHeaderManager_;
  std::optional<std::string> tolvaneID_;
  WDFMeetingDeviceRef localDevice_;
  std::map<std::string, WDFMeetingDeviceRef> resources_;
};

// The first of the user's preferred languages as a language tag ("en-US"),
// from LANGUAGE, LC_ALL, LC_MESSAGES or LANG; nullopt when none is set (or
// only "C"/"POSIX").
std::optional<std::string> WDFPreferredLanguageTag();
