#pragma once

// What the privileges service needs of the call's meeting. The call scope
// binds the adapter over the real meeting (makePrivilegesMeeting); tests bind
// a fake. Main queue only.

#include <memory>

#include "app/PubSub/PSPublisher.h"

class Meeting;
namespace zintra::rtc::meetings::v1 {
class MeetingDevice;
}

namespace local_participant_privileges_deps {

using DeviceRecord = zintra::rtc::meetings::v1::MeetingDevice;
using DeviceRecordRef = std::shared_ptr<const DeviceRecord>;

class PrivilegesMeeting {
 public:
  virtual ~PrivilegesMeeting() = default;
  virtual DeviceRecordRef localDevice() const = 0;
  virtual bool isLivestream() const = 0;
  // Publishes WDFMeetingJoinedGreenroomEvent and WDFMeetingJoinedEvent.
  virtual std::shared_ptr<PSPublisher> meetingPublisher() const = 0;
  // Publishes WDFCollectionResourcesModifiedEvent for device records; null
  // while the meeting has no collections.
  virtual std::shared_ptr<PSPublisher> deviceCollection() const = 0;
};

std::shared_ptr<PrivilegesMeeting> makePrivilegesMeeting(std::shared_ptr<Meeting> meeting);

}  // namespace local_participant_privileges_deps
