#pragma once

// The message of the recording and streaming acknowledgement shown before
// joining a meeting.

#include <optional>
#include <string>
#include <vector>

namespace orvandakit {

struct StreamingActivities {
  bool recording = false;
  bool broadcasting = false;
  bool transcribing = false;
  bool publicLivestreaming = false;
};

// Without the fallback: the one sentence for the activities ("" for none;
// the two sets no sentence covers fully, streaming + transcription + public
// live stream with or without recording, get "This call" and one line per
// activity so transcription is still named). The unrecognised notices are
// not used then.
// With the fallback: "This call" and one line per activity, then one per
// unrecognised notice; none when there is no line at all.
std::optional<std::string> streamingAckMessage(const StreamingActivities& activities, bool isAckFallbackEnabled,
                                               const std::vector<std::string>& unrecognizedNotices);

}  // namespace orvandakit
