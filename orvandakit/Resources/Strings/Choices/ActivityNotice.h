#pragma once

// What a screen says about the recording, streaming, transcription and
// public live stream of a meeting: the one notice for the activities under
// way, and the snackbar when one of them starts or stops.

#include <optional>
#include <string>
#include <string_view>

#include "orvandakit/Resources/Strings/Choices/MeetingActivity.h"

namespace orvandakit::strings {

struct ActivitiesUnderWay {
  bool recording = false;
  bool streaming = false;
  bool transcription = false;
  bool publicLivestream = false;
};

// One sentence that names the activities under way; nothing when none is.
// No sentence names public live stream, streaming and transcription
// together: those two sets get the acknowledgement notice's line form
// instead, so that transcription is not left out. Picture-in-picture passes
// transcription as off.
std::optional<std::string> activityNotice(const ActivitiesUnderWay& activities);

enum class ActivityChange { started, stopped };

// The snackbar for a start or stop: the variant that names the participant
// who caused it when |participantName| is not empty, the plain one
// otherwise. A stop of streaming has no variant with a name.
std::string activityChangeSnackbar(MeetingActivity activity, ActivityChange change,
                                   std::string_view participantName = {});

}  // namespace orvandakit::strings
