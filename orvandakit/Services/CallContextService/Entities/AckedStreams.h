#pragma once

// The streaming notices (recording, broadcast and the like) the user has
// already acknowledged during one call. The call context makes one per call,
// shares the object read-only and changes its fields. No lock: used on the
// main queue.

#include <set>
#include <string>

class AckedStreams {
 public:
  AckedStreams() = default;
  AckedStreams(const AckedStreams&) = delete;
  AckedStreams& operator=(const AckedStreams&) = delete;

  bool broadcast = false;
  bool recording = false;
  bool transcription = false;
  bool publicLivestream = false;
  // Acknowledged streams of kinds other than the four above.
  std::set<std::string> unrecognizedStreamings;
};
