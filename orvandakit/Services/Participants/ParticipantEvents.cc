#include "orvandakit/Services/Participants/ParticipantEvents.h"

#include <algorithm>
#include <iterator>

ParticipantRoleSet ParticipantRolesChangedEvent::changedRoles() const {
  ParticipantRoleSet changed;
  std::set_symmetric_difference(oldRoles_.begin(), oldRoles_.end(), newRoles_.begin(), newRoles_.end(),
                                std::inserter(changed, changed.end()));
  return changed;
}

bool ParticipantRolesChangedEvent::didChange(const std::vector<ParticipantRole>& anyOf) const {
  ParticipantRoleSet changed = changedRoles();
  return std::any_of(anyOf.begin(), anyOf.end(), [&](ParticipantRole role) { return changed.contains(role); });
}
