#include "orvandakit/Services/LocalParticipantMeetingRoleTransitionManager/ContributorRequest.h"

#include "orvandakit/Resources/Strings/Strings.h"
#include "orvandakit/UI/AlertUIService/AlertFonts.h"
#include "protos/wire/zintra/rtc/meetings/v1/meeting_resources.pb.h"

namespace contributor_request {

namespace v1 = zintra::rtc::meetings::v1;

bool isJoinedViewerWithPendingContributorRequest(const v1::MeetingDevice& device) {
  if (!device.joined() || device.meeting_role() != v1::VIEWER) return false;
  if (!device.has_role_change_request()) return false;
  const auto& request = device.role_change_request();
  return request.requested_meeting_role() == v1::CONTRIBUTOR &&
         request.state() == v1::MeetingDevice::RoleChangeRequest::PENDING;
}

std::vector<int32_t> pendingAcknowledgements(const v1::MeetingDevice& device) {
  std::vector<int32_t> pending;
  for (const auto& requirement : device.ack_requirements()) {
    if (requirement.ack_state() == v1::ACK_STATE_REQUESTED) pending.push_back(requirement.ack_operation_type());
  }
  return pending;
}

platform::ui::AttributedString dialogMessage(const std::optional<std::string>& streamingNotice,
                                             const platform::ui::Color& bodyColor,
                                             const platform::ui::Color& noticeColor) {
  const auto font = orvandakit::alertBodyMediumFont();
  platform::ui::MutableAttributedString message(Strings::MeetingRoleChange::contributorTransitionRequestDialogBody(),
                                         platform::ui::TextAttributes(bodyColor, font));
  if (streamingNotice && !streamingNotice->empty()) {
    message.append(platform::ui::AttributedString("\n\n"));
    message.append(platform::ui::AttributedString(*streamingNotice, platform::ui::TextAttributes(noticeColor, font)));
  }
  return message;
}

}  // namespace contributor_request
