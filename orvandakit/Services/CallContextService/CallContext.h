#pragma once

// The context of one call: its identifiers, what it joins, its status, and
// leaving. It is the publisher of the call-context events
// (CallContextEvents.h): subscribe on the context object.
// Threading: main queue.

#include <cstdint>
#include <memory>

#include "app/PubSub/PSPublisher.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/CallContextService/Entities/CallContextStatus.h"
#include "orvandakit/Services/InCall/CallID/TUOCallID.h"
#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifier.h"

class CallContext : public virtual PSPublisher {
 public:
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
};

using CallContextRef = std::shared_ptr<CallContext>;
