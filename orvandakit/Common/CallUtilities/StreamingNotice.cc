#include "orvandakit/Common/CallUtilities/StreamingNotice.h"

#include <vector>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Resources/Strings/Choices/AcknowledgementNotice.h"
#include "orvandakit/Resources/Strings/Choices/ActivityNotice.h"

namespace {

using orvandakit::strings::AcknowledgementLine;
using orvandakit::strings::MeetingActivity;
using zintra::rtc::meetings::v1::AckRequirement;
using zintra::rtc::meetings::v1::MeetingDevice;
namespace v1 = zintra::rtc::meetings::v1;

std::optional<MeetingActivity> activityOf(int type) {
  switch (type) {
    case v1::ACK_OPERATION_RECORDING:
      return MeetingActivity::recording;
    case v1::ACK_OPERATION_IN_DOMAIN_LIVE_STREAMING:
      return MeetingActivity::streaming;
    case v1::ACK_OPERATION_TRANSCRIPTION:
      return MeetingActivity::transcription;
    case v1::ACK_OPERATION_PUBLIC_LIVE_STREAMING:
      return MeetingActivity::publicLivestream;
    default:
      return std::nullopt;
  }
}

// "This call" and one line per requirement, in the device's order.
// Requirements of an unknown type contribute their detail's text only when
// |detailsOfUnknownTypes|.
std::optional<std::string> lineForm(const MeetingDevice& device, bool detailsOfUnknownTypes) {
  std::vector<AcknowledgementLine> lines;
  for (const AckRequirement& requirement : device.ack_requirements()) {
    if (auto activity = activityOf(requirement.ack_operation_type())) {
      lines.emplace_back(*activity);
    } else if (detailsOfUnknownTypes && requirement.has_ack_detail()) {
      lines.emplace_back(requirement.ack_detail().notification_text());
    }
  }
  return orvandakit::strings::acknowledgementNotice(lines);
}

}  // namespace

std::optional<std::string> MeetingDeviceStreamingNotice(const MeetingDevice& device, bool isAckFallbackEnabled) {
  if (device.ack_requirements().empty()) return std::nullopt;
  if (isAckFallbackEnabled) return lineForm(device, /*detailsOfUnknownTypes=*/true);

  orvandakit::strings::ActivitiesUnderWay activities;
  for (const AckRequirement& requirement : device.ack_requirements()) {
    const int type = requirement.ack_operation_type();
    switch (activityOf(type).value_or(static_cast<MeetingActivity>(-1))) {
      case MeetingActivity::recording:
        activities.recording = true;
        break;
      case MeetingActivity::streaming:
        activities.streaming = true;
        break;
      case MeetingActivity::transcription:
        activities.transcription = true;
        break;
      case MeetingActivity::publicLivestream:
        activities.publicLivestream = true;
        break;
      default:
        EUK_LOG_FAULT("Encountered unrecognized type %d", type);
        EUK_LOG_INFO("Will go to ResumableAssertDebugTrap");
        break;
    }
  }
  // No sentence names streaming, public live streaming and transcription
  // together; the line form, in the device's order, leaves none of them out.
  if (activities.streaming && activities.publicLivestream && activities.transcription) {
    return lineForm(device, /*detailsOfUnknownTypes=*/false);
  }
  return orvandakit::strings::activityNotice(activities);
}

std::string MeetingRoleDescription(int32_t role) {
  switch (role) {
    case v1::HOST:
      return "host";
    case v1::CO_HOST:
    case v1::COHOST:
      return "cohost";
    case v1::CONTRIBUTOR:
      return "contributor";
    case v1::VIEWER:
      return "viewer";
    default:
      return "";
  }
}
