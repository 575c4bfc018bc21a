#pragma once

// The helpers a meeting holds, as the meeting uses them. Each is made by
// the meeting's dependencies factory (WDFMeetingDependenciesFactory) and
// implemented beside its own concern; tests fake them.
// Threading: main queue only; completions and promises settle on the main
// queue.

#include <functional>
#include <memory>

#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "voskkit/Meeting/WDFMeetingLeaveHandler.h"
#include "app/PubSub/PSPublisher.h"
#include "voskkit/Signaling/WDFCollections.h"
#include "voskkit/Values/WDFSessionStateLocalTracker.h"

class WDFMeetingInfo;

// Recording, broadcast, transcription and livestream acknowledgements of the
// local device. Made on the first join that is not a livestream.
class WDFMeetingStreamingHelperInterface {
 public:
  virtual ~WDFMeetingStreamingHelperInterface() = default;
  virtual bool isRecording() const = 0;
  virtual bool isBroadcasting() const = 0;
  // Adds the acknowledgements the user consented to into |device| (an update
  // of the local device that is about to ask for a join state), then calls
  // |completion| once with the outcome; the meeting sends |device| only on
  // success.
  virtual void addAcksToJoiningDevice(std::shared_ptr<FEKMeetingDevice> device,
                                      std::function<void(WDFAddAcksResult result)> completion) = 0;
  // Settles once the descriptions of requirements the client does not know
  // were accepted; rejected when they were not.
  virtual Promise<Void> getAckDetailIfNeeded() = 0;
};

// Co-host moderation over the meeting's collections.
class WDFMultiModerationHelperInterface {
 public:
  virtual ~WDFMultiModerationHelperInterface() = default;
  virtual void setLocalDevice(WDFMeetingDeviceRef device) = 0;
};

// What the meeting's helpers read of it. The meeting publishes its own
// events (joined, left, joined the pre-join stage) with itself as publisher.
class WDFStreamingHelperMeeting : public WDFMeetingStreamingContext, public virtual PSPublisher {
 public:
  virtual WDFMeetingDeviceRef localDevice() const = 0;
  virtual std::shared_ptr<WDFCollectionsPrivate> collectionsPrivate() const = 0;
  virtual std::shared_ptr<const WDFMeetingInfo> meetingInfo() const = 0;
};
