#pragma once

// The call's meeting space as the app layer sees it, kept in step with the
// space resource the meeting's space collection syncs, and announced with
// MeetingSpaceUpdatedEvent (the monitor is the publisher) on every new value.
// One per call scope (account id, call id). Threading: main queue.

#include <memory>
#include <optional>

#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSPublisher.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Entities/MeetingSpace.h"

// Carries the value stored at the time of publication.
class MeetingSpaceUpdatedEvent : public PSEvent {
  PS_EVENT_CLASS(MeetingSpaceUpdatedEvent, PSEvent)
 public:
  explicit MeetingSpaceUpdatedEvent(MeetingSpace meetingSpace) : meetingSpace_(std::move(meetingSpace)) {}
  const MeetingSpace& meetingSpace() const { return meetingSpace_; }

 private:
  const MeetingSpace meetingSpace_;
};

class MeetingSpaceMonitor : public virtual PSPublisher {
 public:
  ~MeetingSpaceMonitor() override = default;
  // None until the first space resource is known; never none after that.
  virtual std::optional<MeetingSpace> meetingSpace() const = 0;
};

SRL_API(MeetingSpaceMonitor, SRLScopeTypeAccount | SRLScopeTypeCall);
