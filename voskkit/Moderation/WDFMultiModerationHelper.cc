#include "voskkit/Moderation/WDFMultiModerationHelper.h"

#include "app/Logging/EUKLog.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

namespace {

bool moderationHelperIsHost(const WDFMeetingDeviceRef& device) { return device && device->host(); }

void moderationHelperResetVersion(const std::shared_ptr<WDFCollection>& collection, const char* name) {
  if (auto resettable = std::dynamic_pointer_cast<WDFVersionResettable>(collection)) {
    resettable->resetVersion();
  } else {
    EUK_LOG_ERROR("The %s collection cannot reset its version.", name);
  }
}

}  // namespace

std::shared_ptr<WDFMultiModerationHelper> WDFMultiModerationHelper::initWithCollections(
    std::shared_ptr<WDFCollections> collections) {
  return std::make_shared<WDFMultiModerationHelper>(std::move(collections));
}

WDFMultiModerationHelper::WDFMultiModerationHelper(std::shared_ptr<WDFCollections> collections)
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
  moderationHelperResetVersion(collections_->pollCollection(), "poll");
  moderationHelperResetVersion(collections_->questionCollection(), "question");
  if (auto schedule = std::dynamic_pointer_cast<WDFSyncScheduleResettable>(collections_)) {
    schedule->resetSyncSchedule();
  } else {
    EUK_LOG_ERROR("The collections cannot reset their sync schedule.");
  }
}
