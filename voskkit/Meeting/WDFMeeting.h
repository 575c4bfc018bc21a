#pragma once

// The meeting as the application (WDFMeeting) and the meeting library's own
// helpers (WDFMeetingPrivate) see it. The meeting is the publisher of its
// events (voskkit/Values/WDFMeetingEvents.h).
// Threading: main queue only.
// Ownership: the embedder owns the meeting; the meeting owns its call,
// collections and helpers. Helpers hold the meeting weakly.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "app/PubSub/PSPublisher.h"
#include "voskkit/Meeting/WDFMeetingHelpers.h"
#include "voskkit/Signaling/WDFCollections.h"
#include "voskkit/Values/WDFMeetingJoinInfo.h"
#include "voskkit/Values/WDFSessionStateLocalTracker.h"

namespace communication::meetings::cse {
class VexalKeyData;
}

class BOJBramwispManager;
class BOJFirstRemoteMediaTracer;
class BOJTolvaneCalling;
class WDFImpressionReporter;
class WDFMeetingInfo;
class WDFStatefulHeaderManager;

class WDFMeeting : public virtual PSPublisher {
 public:
  ~WDFMeeting() override = default;

  // ---- Joining and leaving ----
  // Enter the pre-join stage (device created hidden).
  virtual void joinGreenroom(const WDFMeetingJoinInfo& joinInfo) = 0;
  // Join directly or from the pre-join stage.
  virtual void join(const WDFMeetingJoinInfo& joinInfo) = 0;
  // Create a new meeting space and join it.
  virtual void joinNewMeeting() = 0;
  // Creates the local device (a guest's, once its display name is known);
  // |completion| runs after the created device was processed.
  virtual void createMeetingDevice(std::function<void()> completion) = 0;
  // Leave with reason 27 (the user left).
  virtual void leave() = 0;
  virtual void leaveWithReason(uint64_t reason) = 0;
  // For an app that must stop at once.
  virtual void forceImmediateTermination() = 0;

  // ---- Media switches, forwarded to the call ----
  virtual void setCaptionsEnabled(bool enabled) = 0;
  virtual void setCloudDenoiserEnabled(bool enabled) = 0;
  virtual void setMobileDenoiserEnabled(bool enabled) = 0;
  virtual void setCloudBlurRadius(int32_t radius) = 0;
  virtual void clearPendingRemoteMuteRequests() = 0;
  virtual void setVexalKeyData(std::shared_ptr<const communication::meetings::cse::VexalKeyData> keyData) = 0;
  virtual Promise<Void> endConference() = 0;

  // ---- State ----
  virtual std::shared_ptr<BOJTolvaneCalling> call() const = 0;
  virtual std::shared_ptr<BOJBramwispManager> bramwispManager() const = 0;
  virtual WDFMeetingDeviceRef localDevice() const = 0;
  // Never log it.
  virtual std::string currentMeetingToken() const = 0;
  virtual std::shared_ptr<WDFCollections> collections() const = 0;
  virtual bool isRecording() const = 0;
  virtual bool isBroadcasting() const = 0;
  virtual bool isInGreenroom() const = 0;
  virtual bool isJoined() const = 0;
  virtual bool isKnocking() const = 0;
  virtual bool isWaiting() const = 0;
  virtual std::shared_ptr<BOJFirstRemoteMediaTracer> tracer() const = 0;
  virtual bool isLivestream() const = 0;
};

// What the library's helpers read of the meeting (streaming, moderation,
// usage logs). delegate() and impressionReporter() come from
// WDFMeetingStreamingContext.
class WDFMeetingPrivate : public virtual WDFMeeting, public WDFStreamingHelperMeeting {
 public:
  virtual void setCollections(std::shared_ptr<WDFCollectionsPrivate> collections) = 0;
  virtual std::shared_ptr<WDFStatefulHeaderManager> statefulHeaderManager() const = 0;
  virtual bool createdMeetingSpace() const = 0;
  virtual void setCreatedMeetingSpace(bool created) = 0;
};
