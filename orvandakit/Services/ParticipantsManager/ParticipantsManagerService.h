#pragma once

#include "app/Async/Promise.h"
#include "app/Async/Void.h"
#include "app/PubSub/PSPublisher.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/Participants/ParticipantInterfaces.h"
#include "orvandakit/Services/Participants/ParticipantsManager.h"

// The call-scoped participants manager as the registry serves it: the shared
// part of its interface, the local hand and the bus events it publishes
// (ParticipantsManagerEvents.h). The one implementation is
// ParticipantsManagerImpl; features that need more of it cast to that class.
class ParticipantsManagerService : public ParticipantsManager, public virtual PSPublisher {
 public:
  virtual ParticipantRef localParticipant() const = 0;
  // Both reject when there is no local participant or the meeting refuses.
  virtual Promise<Void> raiseHand() = 0;
  virtual Promise<Void> lowerHand() = 0;
};

SRL_API_DECLARATION(ParticipantsManagerService, "ParticipantsManager", SRLScopeTypeAccount | SRLScopeTypeCall, false,
                    false);
