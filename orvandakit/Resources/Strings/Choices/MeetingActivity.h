#pragma once

// What can be done with a meeting that participants must be told about.

namespace orvandakit::strings {

enum class MeetingActivity {
  recording,
  streaming,
  transcription,
  publicLivestream,
};

}  // namespace orvandakit::strings
