#include "orvandakit/UI/AlertUIService/StreamingAckMessage.h"

#include "orvandakit/Resources/Strings/Choices/AcknowledgementNotice.h"
#include "orvandakit/Resources/Strings/Choices/ActivityNotice.h"

namespace orvandakit {

std::optional<std::string> streamingAckMessage(const StreamingActivities& a, bool isAckFallbackEnabled,
                                               const std::vector<std::string>& unrecognizedNotices) {
  using strings::MeetingActivity;
  if (!isAckFallbackEnabled) {
    return strings::activityNotice({.recording = a.recording,
                                    .streaming = a.broadcasting,
                                    .transcription = a.transcribing,
                                    .publicLivestream = a.publicLivestreaming})
        .value_or("");
  }
  std::vector<strings::AcknowledgementLine> lines;
  if (a.recording) lines.emplace_back(MeetingActivity::recording);
  if (a.broadcasting) lines.emplace_back(MeetingActivity::streaming);
  if (a.transcribing) lines.emplace_back(MeetingActivity::transcription);
  if (a.publicLivestreaming) lines.emplace_back(MeetingActivity::publicLivestream);
  for (const auto& notice : unrecognizedNotices) lines.emplace_back(notice);
  return strings::acknowledgementNotice(lines);
}

}  // namespace orvandakit
