#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/PubSub/PSPublisher.h"
#include "app/ServiceRegistry/SRLAPI.h"

namespace call_context_deps {

// The participants of one call, as the call context reads them; served by the
// call's participants manager. Publishes the participants manager's
// ParticipantJoinedEvent and MeetingBecameLargeEvent
// (ParticipantsManagerEvents.h).
class CallParticipants : public virtual PSPublisher {
 public:
  // Remote participants, by account identifier (empty when none is known).
  virtual std::vector<std::string> participantAccountIDs() const = 0;
  virtual int64_t participantsAndViewersCountMax() const = 0;
  virtual void refreshLocalParticipant() = 0;
  virtual void unsubscribeFromAllPublishers() = 0;
};

}  // namespace call_context_deps

SRL_API_DECLARATION(call_context_deps::CallParticipants, "CallContextParticipants",
                    SRLScopeTypeAccount | SRLScopeTypeCall, false, false);
