#include "orvandakit/Common/CallUtilities/StreamingNotice.h"

#include <vector>

#include "app/Logging/EUKLog.h"
#include "orvandakit/Common/Localization/LocalizedString.h"

namespace {

using zintra::rtc::meetings::v1::AckRequirement;
using zintra::rtc::meetings::v1::MeetingDevice;
namespace v1 = zintra::rtc::meetings::v1;

struct Notice {
  const char* key;
  const char* english;
};

// Indexed by recording * 8 + streaming * 4 + transcription * 2 + public.
constexpr Notice kNotices[16] = {
    {nullptr, nullptr},
    {"Calling_Recording_publicLivestreamNotice", "This meeting is being publicly live-streamed"},
    {"Calling_Recording_transcriptionNotice", "This meeting is being transcribed"},
    {"Calling_Recording_publicLivestreamAndTranscriptionNotice",
     "This meeting is being publicly live-streamed and transcribed"},
    {"Calling_Recording_streamingNotice", "This meeting is being streamed"},
    {"Calling_Recording_publicLivestreamAndStreamingNotice", "This meeting is being publicly live-streamed and streamed"},
    {"Calling_Recording_transcriptionAndStreamingNotice", "This meeting is being transcribed and streamed"},
    {nullptr, nullptr},  // streaming, public and transcription: line form
    {"Calling_Recording_recordingNotice", "This meeting is being recorded"},
    {"Calling_Recording_publicLivestreamAndRecordingNotice",
     "This meeting is being publicly live-streamed and recorded"},
    {"Calling_Recording_transcriptionAndRecordedNotice", "This meeting is being transcribed and recorded"},
    {"Calling_Recording_publicLivestreamAndTranscriptionAndRecordedNotice",
     "This meeting is being publicly live-streamed, transcribed, and recorded"},
    {"Calling_Recording_streamingAndRecordedNotice", "This meeting is being streamed and recorded"},
    {"Calling_Recording_publicLivestreamAndStreamingAndRecordedNotice",
     "This meeting is being publicly live-streamed, streamed, and recorded"},
    {"Calling_Recording_transcriptionAndStreamingAndRecordedNotice",
     "This meeting is being transcribed, streamed and recorded"},
    {nullptr, nullptr},  // all four: line form
};

std::optional<std::string> lineFor(int type) {
  switch (type) {
    case v1::ACK_OPERATION_RECORDING:
      return orvandakit::localizedString("Calling_Streaming_recordingNotice", "is being recorded");
    case v1::ACK_OPERATION_IN_DOMAIN_LIVE_STREAMING:
      return orvandakit::localizedString("Calling_Streaming_broadcastingNotice", "is being streamed");
    case v1::ACK_OPERATION_TRANSCRIPTION:
      return orvandakit::localizedString("Calling_Streaming_transcriptionNotice", "is being transcribed");
    case v1::ACK_OPERATION_PUBLIC_LIVE_STREAMING:
      return orvandakit::localizedString("Calling_Streaming_publicLivestreamNotice", "is being publicly live-streamed");
    default:
      return std::nullopt;
  }
}

// "This call" and one line per requirement. Requirements of an unknown type
// contribute their detail's text only when |detailsOfUnknownTypes|.
std::optional<std::string> lineForm(const MeetingDevice& device, bool detailsOfUnknownTypes) {
  std::vector<std::string> lines;
  for (const AckRequirement& requirement : device.ack_requirements()) {
    if (auto line = lineFor(requirement.ack_operation_type())) {
      lines.push_back(*std::move(line));
    } else if (detailsOfUnknownTypes && requirement.has_ack_detail()) {
      lines.push_back(requirement.ack_detail().notification_text());
    }
  }
  if (lines.empty()) return std::nullopt;
  std::string notice = orvandakit::localizedString("thisCall", "This call");
  for (const auto& line : lines) notice += "\n" + line;
  return notice;
}

}  // namespace

std::optional<std::string> MeetingDeviceStreamingNotice(const MeetingDevice& device, bool isAckFallbackEnabled) {
  if (device.ack_requirements().empty()) return std::nullopt;
  if (isAckFallbackEnabled) return lineForm(device, /*detailsOfUnknownTypes=*/true);

  bool recording = false, streaming = false, transcription = false, publicLivestream = false;
  for (const AckRequirement& requirement : device.ack_requirements()) {
    const int type = requirement.ack_operation_type();
    switch (type) {
      case v1::ACK_OPERATION_RECORDING:
        recording = true;
        break;
      case v1::ACK_OPERATION_IN_DOMAIN_LIVE_STREAMING:
        streaming = true;
        break;
      case v1::ACK_OPERATION_TRANSCRIPTION:
        transcription = true;
        break;
      case v1::ACK_OPERATION_PUBLIC_LIVE_STREAMING:
        publicLivestream = true;
        break;
      default:
        EUK_LOG_FAULT("Encountered unrecognized type %d", type);
        EUK_LOG_INFO("Will go to ResumableAssertDebugTrap");
        break;
    }
  }
  // No sentence names streaming, public live streaming and transcription
  // together; the line form leaves none of them out.
  if (streaming && publicLivestream && transcription) return lineForm(device, /*detailsOfUnknownTypes=*/false);
  const Notice& notice = kNotices[recording * 8 + streaming * 4 + transcription * 2 + publicLivestream];
  if (!notice.key) return std::nullopt;
  return orvandakit::localizedString(notice.key, notice.english);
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
