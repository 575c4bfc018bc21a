#include "orvandakit/Services/LocalParticipantPrivileges/LocalParticipantPrivilegesNeighbours.h"

#include "orvandakit/VoskKitShim/API/Meeting.h"
#include "voskkit/Signaling/WDFCollections.h"

namespace local_participant_privileges_deps {
namespace {

class MeetingAdapter final : public PrivilegesMeeting {
 public:
  explicit MeetingAdapter(std::shared_ptr<Meeting> meeting) : meeting_(std::move(meeting)) {}
  DeviceRecordRef localDevice() const override { return meeting_->localDevice(); }
  bool isLivestream() const override { return meeting_->isLivestream(); }
  std::shared_ptr<PSPublisher> meetingPublisher() const override { return meeting_; }
  std::shared_ptr<PSPublisher> deviceCollection() const override {
    auto collections = meeting_->collections();
    return collections ? collections->deviceCollection() : nullptr;
  }

 private:
  const std::shared_ptr<Meeting> meeting_;
};

}  // namespace

std::shared_ptr<PrivilegesMeeting> makePrivilegesMeeting(std::shared_ptr<Meeting> meeting) {
  if (!meeting) return nullptr;
  return std::make_shared<MeetingAdapter>(std::move(meeting));
}

}  // namespace local_participant_privileges_deps
