#pragma once

#include <optional>
#include <set>
#include <string>

#include "orvandakit/Services/Participants/ParticipantInterfaces.h"

// What the managed participants collection needs of its elements: an
// identity, a role set it can change, and the room-pairing links.
class ManagedParticipant : public virtual RoleBasedParticipant {
 public:
  // Each does nothing when the role is already present (resp. absent).
  virtual void addRole(ParticipantRole role) = 0;
  virtual void removeRole(ParticipantRole role) = 0;
  virtual std::set<std::string> childParticipantIDs() const = 0;
  virtual std::optional<std::string> pairedRoomDeviceID() const = 0;
};
