// The space's presenter as a test control: what the server records when a
// device starts or stops presenting, pushed like any other space change.

#include "tools/local-meetings/LocalMeetingsImpl.h"
#include "tools/local-meetings/LocalMeetingsService.h"

namespace local_meetings {

bool LocalMeetingsService::setPresenter(const std::string& meetingSpaceId, const std::string& meetingDeviceId) {
  absl::MutexLock lock(&impl_->mu);
  SpaceRecord* space = impl_->spaceLocked(meetingSpaceId);
  if (!space) return false;
  if (!meetingDeviceId.empty()) {
    auto found = space->devices.find(meetingDeviceId);
    if (found == space->devices.end() || found->second.device.join_state() != v1::MeetingDevice::JOINED) return false;
  }
  auto* presenter = space->space.mutable_call_info()->mutable_presenter();
  if (meetingDeviceId.empty()) {
    presenter->clear_presenter_device_id();
  } else {
    presenter->set_presenter_device_id(meetingDeviceId);
  }
  v1::MeetingsPushNotification push;
  *push.mutable_space_update()->add_modified() = space->space;
  impl_->changedLocked(*space, Coll::kSpace, push);
  return true;
}

}  // namespace local_meetings
