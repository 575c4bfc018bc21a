#pragma once

// The local participant's privileges in the current call. Screens and
// services ask hasPrivilege() and subscribe, on the service object, to
// PrivilegesChangedEvent.

#include <vector>

#include "app/PubSub/PSEvent.h"
#include "app/PubSub/PSPublisher.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/LocalParticipantPrivileges/Privilege.h"

// The privileges gained or lost since the previous publication.
class PrivilegesChangedEvent final : public PSEvent {
  PS_EVENT_CLASS(PrivilegesChangedEvent, PSEvent)
 public:
  explicit PrivilegesChangedEvent(PrivilegeSet changedPrivileges) : changedPrivileges_(std::move(changedPrivileges)) {}
  const PrivilegeSet& changedPrivileges() const { return changedPrivileges_; }

 private:
  const PrivilegeSet changedPrivileges_;
};

class LocalParticipantPrivileges : public virtual PSPublisher {
 public:
  // Answers from the local device record as it is now.
  virtual bool hasPrivilege(Privilege privilege) const = 0;
  // Empty when |privilege| is not disabled (or disabled for no known reason).
  virtual std::vector<PrivilegeDisabledReason> disabledReasons(Privilege privilege) const = 0;
};

// One service per call; the call context and the in-call signals hold it too.
SRL_API_DECLARATION(LocalParticipantPrivileges, "LocalParticipantPrivileges", SRLScopeTypeAccount | SRLScopeTypeCall,
                    false, false);
