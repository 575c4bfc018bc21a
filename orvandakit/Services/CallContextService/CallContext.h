#pragma once

// The context of one call: its identifiers, what it joins, its status, and
// leaving. It is the publisher of the call-context events
// (CallContextEvents.h): subscribe on the context object.
// Threading: main queue.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/PubSub/PSPublisher.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/CallContextService/Entities/AckedStreams.h"
#include "orvandakit/Services/CallContextService/Entities/CallContextStatus.h"
#include "orvandakit/Services/CallContextService/Entities/DenoiserState.h"
#include "orvandakit/Services/InCall/CallID/TUOCallID.h"
#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifier.h"
#include "orvandakit/VoskKitShim/Entities/MeetingEntities.h"

class CallContext;

// What a context asks of its owner: which audio it may use, and where it
// reports each status change. Held weakly by the context.
class CallContextDelegate {
 public:
  virtual ~CallContextDelegate() = default;
  virtual void callContextDidChangeStatus(CallContext& callContext, CallContextStatus status) = 0;
  virtual AudioState audioStateForCallContext(CallContext& callContext) = 0;
};

class CallContext : public virtual PSPublisher {
 public:
  using Date = std::chrono::system_clock::time_point;

  ~CallContext() override = default;

  // Tags 0 and 1 of the call's registry scope.
  virtual EUKAccountIDRef accountID() const = 0;
  virtual TUOCallIDRef callID() const = 0;
  virtual const ConferenceIdentifier& conferenceIdentifier() const = 0;
  // Read through the call's CallState.
  virtual CallContextStatus status() const = 0;

  virtual bool isUsingCaptions() const = 0;
  virtual void setIsUsingCaptions(bool value) = 0;
  virtual bool shouldPlaySoundOnJoin() const = 0;
  virtual void setShouldPlaySoundOnJoin(bool value) = 0;

  // Sets the status to leaving and leaves the meeting. |reason| is a meeting
  // leave reason as its raw value.
  virtual void leave(uint64_t reason) = 0;

  // The call's own UUID; a breakout room keeps the UUID of the call it came from.
  virtual MeetingUUID callUUID() const = 0;
  virtual const std::string& participantLogID() const = 0;
  virtual GreenRoomKnockingState greenRoomKnockingState() const = 0;
  // In the pre-join stage, or joining from it while knocking.
  virtual bool isInGreenRoom() const = 0;
  virtual std::optional<Date> joinedDate() const = 0;
  virtual std::optional<Date> startDate() const = 0;
  virtual const AckedStreams& ackedStreams() const = 0;
  virtual bool isJoiningToShareScreen() const = 0;
  virtual void setIsJoiningToShareScreen(bool value) = 0;
  virtual std::shared_ptr<CallContextDelegate> delegate() const = 0;
  virtual void setDelegate(const std::shared_ptr<CallContextDelegate>& delegate) = 0;
  // Set by the call-context service when this call had to wait for another.
  virtual bool wasQueued() const = 0;
  virtual void setWasQueued(bool value) = 0;

  virtual void join() = 0;
  virtual void joinGreenroom() = 0;
  // |completion| may be null; it runs when the meeting processed the device.
  virtual void createMeetingDevice(std::function<void()> completion) = 0;
  // Asks the delegate for the audio state and applies it to the meeting.
  virtual void updateAudioState() = 0;
  virtual void lonelyMeetingExtended() = 0;
  virtual DenoiserState denoiserState() const = 0;
  virtual void setCloudDenoiserEnabled(bool enabled) = 0;
};

using CallContextRef = std::shared_ptr<CallContext>;
