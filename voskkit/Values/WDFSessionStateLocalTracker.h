#pragma once

// The local state of one stream kind that the server asks devices to
// acknowledge (recording, broadcast, transcription, public livestream):
// whether the local device acknowledged it and expects it to start, whether
// the application was told it started, and the kind's impression codes.
// StreamState adds the stream type and options of the recording and
// broadcast kinds. Owned by the meeting's streaming helper.
// Threading: main queue only.
// Ownership: the meeting is held weakly; a tracker whose meeting is gone
// announces nothing.

#include <cstdint>
#include <memory>

#include "voskkit/Values/WDFMeetingDelegate.h"
#include "voskkit/Values/WDFStreamingInfo.h"

class WDFImpressionReporter;

// What a tracker reads through its meeting.
class WDFMeetingStreamingContext {
 public:
  virtual ~WDFMeetingStreamingContext() = default;
  virtual std::shared_ptr<WDFMeetingDelegate> delegate() const = 0;
  virtual std::shared_ptr<WDFImpressionReporter> impressionReporter() const = 0;
};

class WDFSessionStateLocalTracker {
 public:
  explicit WDFSessionStateLocalTracker(std::weak_ptr<WDFMeetingStreamingContext> meeting)
      : meeting_(std::move(meeting)) {}
  virtual ~WDFSessionStateLocalTracker() = default;

  // Announce through the delegate, then report the indicator impression;
  // neither when the delegate does not handle the announcement. The flags
  // are left to the caller.
  void didStart();
  void didStop();
  void reset() {
    willStartAfterAcked = false;
    started = false;
  }
  bool isReset() const { return !willStartAfterAcked && !started; }

  bool willStartAfterAcked = false;
  bool started = false;
  int32_t initializingShownImpression = 0;
  int32_t indicatorShownImpression = 0;
  int32_t indicatorRemovedImpression = 0;
  int32_t ackRequestSuccessImpression = 0;
  int32_t ackRequestFailureImpression = 0;
  WDFStreamAnnouncement didStartSelector = WDFStreamAnnouncement::kDidStartRecording;
  WDFStreamAnnouncement didStopSelector = WDFStreamAnnouncement::kDidStopRecording;

 private:
  void announce(WDFStreamAnnouncement announcement, int32_t impression);

  std::weak_ptr<WDFMeetingStreamingContext> meeting_;
};

// The recording (type 1) and broadcast (type 2) trackers.
class StreamState : public WDFSessionStateLocalTracker {
 public:
  using WDFSessionStateLocalTracker::WDFSessionStateLocalTracker;

  // The acknowledgement status the local device answers with: recording 6
  // with training enabled, else 3; other types 5 when public, else 4.
  int32_t ackedValue() const;
  WDFStreamingInfo toStreamingInfo() const { return WDFStreamingInfo(streamingType, options); }

  WDFStreamingType streamingType = 0;
  WDFStreamingOptions options = 0;
};
