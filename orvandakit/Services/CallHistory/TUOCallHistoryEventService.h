#pragma once

// The call-history service's interface: it creates a record when a call
// starts, completes it when the call ends, and keeps every record; the home
// screen's call list reads them. It publishes CallHistoryUpdatedEvent (with
// itself as publisher) whenever its records change.

#include <cstdint>
#include <vector>

#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSPublisher.h"
#include "orvandakit/Services/CallHistory/CallHistoryEvent.h"

// The records of the call-history service changed.
class CallHistoryUpdatedEvent : public PSEvent {
  PS_EVENT_CLASS(CallHistoryUpdatedEvent, PSEvent)
};

class TUOCallHistoryEventService : public virtual PSPublisher {
 public:
  virtual void addCallHistoryEvent(const CallHistoryEventRef& event) = 0;
  virtual void addParticipant(const std::string& participantID, const MeetingUUID& callID) = 0;
  // |reason| is a WDFMeetingLeftReason raw value.
  virtual void endEvent(const MeetingUUID& callID, uint64_t reason) = 0;
  virtual CallHistoryEventRef callHistoryEventForCallID(const MeetingUUID& callID) = 0;
  virtual std::vector<CallHistoryEventRef> callHistoryEventsAfter(CallHistoryDate date,
                                                                  const EUKAccountIDRef& account) = 0;
  virtual CallHistoryEventRef lastEndedCallHistoryEvent() = 0;
  virtual void wipeoutAccount(const EUKAccountIDRef& account) = 0;
  virtual void applicationDidFinishLaunching() = 0;
};
