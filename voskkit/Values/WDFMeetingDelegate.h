#pragma once

// What the meeting asks of the application (the call context): consent to
// streams, the descriptions of streams it does not know, and optional
// announcements of streams starting and stopping.
// Threading: main queue. Held weakly by the meeting.

#include <optional>
#include <string>
#include <vector>

#include "app/Async/Promise.h"
#include "voskkit/Values/WDFStreamingInfo.h"

// The delegate's optional stream announcements.
enum class WDFStreamAnnouncement {
  kDidStartRecording,
  kDidStopRecording,
  kDidStartBroadcasting,
  kDidStopBroadcasting,
  kDidStartTranscription,
  kDidStopTranscription,
  kDidStartPublicLivestreaming,
  kDidStopPublicLivestreaming,
};

class WDFMeetingDelegate {
 public:
  virtual ~WDFMeetingDelegate() = default;

  // Asks the user; settles with the descriptions the user accepted.
  virtual Promise<std::vector<WDFStreamingInfo>> acceptStreamingInfos(std::vector<WDFStreamingInfo> infos) = 0;
  virtual std::vector<WDFStreamingInfo> unrecognizedStreamingInfos() const = 0;
  virtual void setUnrecognizedStreamingInfos(std::vector<WDFStreamingInfo> infos) = 0;

  // Optional: returns false when this delegate does not handle |announcement|
  // (the original's unimplemented method); callers then skip what follows.
  virtual bool announceStream(WDFStreamAnnouncement announcement) { return false; }
  // Optional: nullopt when not implemented.
  virtual std::optional<std::string> displayName() const { return std::nullopt; }
};
