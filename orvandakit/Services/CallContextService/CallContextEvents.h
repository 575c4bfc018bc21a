#pragma once

// The bus events with which a call context announces where its call stands.
// Each is published by the call context itself. Events with a field are made
// only with that field (no default constructor).

#include <chrono>
#include <memory>

#include "app/PubSub/PSEvent.h"
#include "orvandakit/Services/CallContextService/CallLeftInfo/CallLeftInfo.h"
#include "orvandakit/Services/CallContextService/Entities/CallContextStatus.h"

// Once per call, when it starts (at the full join; for a ring still empty at
// the join, when the participant list first fills).
class CallStartedEvent : public PSEvent {
  PS_EVENT_CLASS(CallStartedEvent, PSEvent)
 public:
  explicit CallStartedEvent(std::chrono::system_clock::time_point startDate) : startDate_(startDate) {}
  std::chrono::system_clock::time_point startDate() const { return startDate_; }

 private:
  const std::chrono::system_clock::time_point startDate_;
};

// The meeting joined (joined), or the green-room join finished (hidden or
// lobby): the status at that moment.
class CallJoinedEvent : public PSEvent {
  PS_EVENT_CLASS(CallJoinedEvent, PSEvent)
 public:
  explicit CallJoinedEvent(CallContextStatus callStatus) : callStatus_(callStatus) {}
  CallContextStatus callStatus() const { return callStatus_; }

 private:
  const CallContextStatus callStatus_;
};

// A call without an account may now fully join (status just set to lobby).
class GuestCallReadyToFullyJoinEvent : public PSEvent {
  PS_EVENT_CLASS(GuestCallReadyToFullyJoinEvent, PSEvent)
 public:
  explicit GuestCallReadyToFullyJoinEvent(CallContextStatus callStatus) : callStatus_(callStatus) {}
  CallContextStatus callStatus() const { return callStatus_; }

 private:
  const CallContextStatus callStatus_;
};

// After each accepted (forward) change of the knocking state.
class GreenRoomKnockingStateChangedEvent : public PSEvent {
  PS_EVENT_CLASS(GreenRoomKnockingStateChangedEvent, PSEvent)
 public:
  explicit GreenRoomKnockingStateChangedEvent(GreenRoomKnockingState state) : state_(state) {}
  GreenRoomKnockingState state() const { return state_; }

 private:
  const GreenRoomKnockingState state_;
};

// A callee declined the outgoing ring while nobody else was in the call.
class OutgoingRingDeclinedEvent : public PSEvent {
  PS_EVENT_CLASS(OutgoingRingDeclinedEvent, PSEvent)
};

// The user chose to stay in a meeting in which they are alone.
class LonelyMeetingExtendedEvent : public PSEvent {
  PS_EVENT_CLASS(LonelyMeetingExtendedEvent, PSEvent)
};

// The call was left; published after the status became left.
class CallLeftEvent : public PSEvent {
  PS_EVENT_CLASS(CallLeftEvent, PSEvent)
 public:
  explicit CallLeftEvent(std::shared_ptr<const CallLeftInfo> callLeftInfo) : callLeftInfo_(std::move(callLeftInfo)) {}
  // Never null for an event built by the call context.
  const std::shared_ptr<const CallLeftInfo>& callLeftInfo() const { return callLeftInfo_; }

 private:
  const std::shared_ptr<const CallLeftInfo> callLeftInfo_;
};
