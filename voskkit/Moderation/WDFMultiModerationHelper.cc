#include "voskkit/Moderation/WDFMultiModerationHelper.h"

#include "app/Logging/EUKLog.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

namespace {

bool moderationHelperIsHost(const WDFMeetingDeviceRef& device) { return device && device->host(); }

void moderationHelperResetVersion(const std::shared_ptr<WDFCollection>& collection) {
  // Absent when the meeting's options leave polls or questions out.
  if (collection) collection->resetVersion();
}

}  // namespace

std::shared_ptr<WDFMultiModerationHelper> WDFMultiModerationHelper::initWithCollections(
    std::shared_ptr<WDFCollectionsPrivate> collections) {
  return std::make_shared<WDFMultiModerationHelper>(std::move(collections));
}

WDFMultiModerationHelper::WDFMultiModerationHelper(std::shared_ptr<WDFCollectionsPrivate> collections)
    : collections_(std::move(collections)) {}

void WDFMultiModerationHelper::setLocalDevice(WDFMeetingDeviceRef device) {
  localDevice_ = std::move(device);
  setUpSubscriptions();
}

void WDFMultiModerationHelper::setUpSubscriptions() {
  auto devices = collections_ ? collections_->deviceCollection() : nullptr;
  if (!devices) return;
  // A second call must not double the handler.
  devices->removeSubscriber(this, WDFCollectionResourcesModifiedEvent::staticEventClass());
  devices->addSubscriber<WDFCollectionResourcesModifiedEvent>(
      shared_from_this(), [](WDFMultiModerationHelper& self, const WDFCollectionResourcesModifiedEvent& event) {
        self.handleDevicesModifiedEvent(event);
      });
}

void WDFMultiModerationHelper::handleDevicesModifiedEvent(const WDFCollectionResourcesModifiedEvent&) {
  auto devices = collections_ ? collections_->deviceCollection() : nullptr;
  if (!devices) return;
  WDFMeetingDeviceRef current = devices->localDevice();
  resetSyncCycleIfNeededWithMeetingDevice(current);
  localDevice_ = std::move(current);
}

void WDFMultiModerationHelper::resetSyncCycleIfNeededWithMeetingDevice(const WDFMeetingDeviceRef& device) {
  if (moderationHelperIsHost(localDevice_) == moderationHelperIsHost(device) || !collections_) return;
  EUK_LOG_INFO("Local host flag changed; polls and questions sync again from the start.");
  moderationHelperResetVersion(collections_->pollCollection());
  moderationHelperResetVersion(collections_->questionCollection());
  collections_->resetSyncSchedule();
}
