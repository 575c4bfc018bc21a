#include "orvandakit/Resources/Strings/Choices/ActivityNotice.h"

#include <vector>

#include "i18n/StringFormat.h"
#include "orvandakit/Resources/Strings/Choices/AcknowledgementNotice.h"
#include "orvandakit/Resources/Strings/Strings.h"

namespace orvandakit::strings {
namespace {

namespace Recording = Strings::Calling::Recording;
using Text = std::string (*)();

// Indexed by recording * 8 + streaming * 4 + transcription * 2 + public live
// stream; nullptr where no sentence fits.
constexpr Text kNotices[16] = {
    nullptr,
    &Recording::publicLivestreamNotice,
    &Recording::transcriptionNotice,
    &Recording::publicLivestreamAndTranscriptionNotice,
    &Recording::streamingNotice,
    &Recording::publicLivestreamAndStreamingNotice,
    &Recording::transcriptionAndStreamingNotice,
    nullptr,  // streaming, transcription, public live stream: line form
    &Recording::recordingNotice,
    &Recording::publicLivestreamAndRecordingNotice,
    &Recording::transcriptionAndRecordedNotice,
    &Recording::publicLivestreamAndTranscriptionAndRecordedNotice,
    &Recording::streamingAndRecordedNotice,
    &Recording::publicLivestreamAndStreamingAndRecordedNotice,
    &Recording::transcriptionAndStreamingAndRecordedNotice,
    nullptr,  // all four: line form
};

struct Snackbars {
  Text started;
  Text startedWithParticipant;
  Text stopped;
  Text stoppedWithParticipant;  // nullptr: the plain text whoever stopped it
};

Snackbars snackbarsOf(MeetingActivity activity) {
  switch (activity) {
    case MeetingActivity::recording:
      return {&Recording::recordingStarted, &Recording::recordingStartedWithParticipant, &Recording::recordingEnded,
              &Recording::recordingEndedWithParticipant};
    case MeetingActivity::streaming:
      return {&Recording::streamingStarted, &Recording::streamingStartedWithParticipant, &Recording::streamingEnded,
              nullptr};
    case MeetingActivity::transcription:
      return {&Recording::transcriptionStarted, &Recording::transcriptionStartedWithParticipant,
              &Recording::transcriptionEnded, &Recording::transcriptionEndedWithParticipant};
    case MeetingActivity::publicLivestream:
      break;
  }
  return {&Recording::publicLivestreamStarted, &Recording::publicLivestreamStartedWithParticipant,
          &Recording::publicLivestreamEnded, &Recording::publicLivestreamEndedWithParticipant};
}

}  // namespace

std::optional<std::string> activityNotice(const ActivitiesUnderWay& a) {
  const Text notice = kNotices[a.recording * 8 + a.streaming * 4 + a.transcription * 2 + a.publicLivestream];
  if (notice) return notice();
  if (!(a.streaming && a.transcription && a.publicLivestream)) return std::nullopt;
  std::vector<AcknowledgementLine> lines;
  if (a.recording) lines.emplace_back(MeetingActivity::recording);
  lines.emplace_back(MeetingActivity::streaming);
  lines.emplace_back(MeetingActivity::transcription);
  lines.emplace_back(MeetingActivity::publicLivestream);
  return acknowledgementNotice(lines);
}

std::string activityChangeSnackbar(MeetingActivity activity, ActivityChange change, std::string_view participantName) {
  const Snackbars texts = snackbarsOf(activity);
  const Text plain = change == ActivityChange::started ? texts.started : texts.stopped;
  const Text named = change == ActivityChange::started ? texts.startedWithParticipant : texts.stoppedWithParticipant;
  if (participantName.empty() || !named) return plain();
  return i18n::stringWithFormat(named(), std::string(participantName));
}

}  // namespace orvandakit::strings
