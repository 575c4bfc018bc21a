#include "voskkit/Moderation/WDFPresentationHelper.h"

#include <utility>

#include "app/Logging/EUKLog.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

namespace {

void presentationHelperFinish(const WDFPresentationHelper::Completion& completion, bool success) {
  if (completion) completion(success);
}

}  // namespace

WDFPresentationHelper::WDFPresentationHelper(std::shared_ptr<const void> meeting,
                                             std::function<WDFMeetingDeviceRef()> localDevice,
                                             std::shared_ptr<WDFSpaceCollection> spaceCollection)
    : meeting_(std::move(meeting)), localDevice_(std::move(localDevice)), spaceCollection_(std::move(spaceCollection)) {}

std::string WDFPresentationHelper::localDeviceID() const {
  WDFMeetingDeviceRef device = localDevice_ ? localDevice_() : nullptr;
  return device ? device->meeting_device_id() : std::string();
}

std::optional<std::string> WDFPresentationHelper::currentPresenterDeviceID() const {
  WDFMeetingSpaceRef space = spaceCollection_ ? spaceCollection_->resource() : nullptr;
  if (!space) return std::nullopt;
  return space->call_info().presenter().presenter_device_id();
}

void WDFPresentationHelper::startPresenting(Completion completion) {
  const std::string local = localDeviceID();
  if (local.empty()) {
    EUK_LOG_INFO("Local device has not joined the meeting yet. Could not start presenting.");
    presentationHelperFinish(completion, false);
    return;
  }
  if (currentPresenterDeviceID() == local) {
    EUK_LOG_INFO("Local device is already presenting. Ignoring request to start presenting.");
    presentationHelperFinish(completion, true);
    return;
  }
  updatePresenter(local, std::move(completion));
}

void WDFPresentationHelper::stopPresenting(Completion completion) {
  // An absent presenter never equals the local id, an empty local id neither.
  const std::string local = localDeviceID();
  if (!local.empty() && currentPresenterDeviceID() == local) {
    updatePresenter(std::string(), std::move(completion));
    return;
  }
  EUK_LOG_INFO("Current presenter is not local device. Ignoring request to stop presenting.");
  presentationHelperFinish(completion, true);
}

void WDFPresentationHelper::updatePresenter(const std::string& presenterDeviceID, Completion completion) {
  WDFMeetingSpaceRef current = spaceCollection_ ? spaceCollection_->resource() : nullptr;
  if (!current || current->meeting_space_id().empty()) {
    EUK_LOG_INFO("Do not have a meeting space ID. Cannot update the presenter.");
    presentationHelperFinish(completion, false);
    return;
  }
  zintra::rtc::meetings::v1::MeetingSpace space;
  space.set_meeting_space_id(current->meeting_space_id());
  space.mutable_call_info()->mutable_presenter()->set_presenter_device_id(presenterDeviceID);
  const bool starting = !presenterDeviceID.empty();
  spaceCollection_->update(space, {"call_info.presenter.presenter_device_id"},
                           [completion = std::move(completion), starting](WDFMeetingSpaceRef, std::optional<Error> error) {
                             if (error) {
                               EUK_LOG_INFO("Failed to update the presenter with error: %@",
                                            error->localizedDescription());
                               presentationHelperFinish(completion, false);
                               return;
                             }
                             EUK_LOG_INFO("Successfully %@ presenting.",
                                          std::string(starting ? "started" : "stopped"));
                             presentationHelperFinish(completion, true);
                           });
}
