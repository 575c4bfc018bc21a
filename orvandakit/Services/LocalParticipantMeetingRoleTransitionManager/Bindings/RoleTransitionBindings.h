#pragma once

// The call's role-transition service in the registry: one per call scope,
// over adapters of the services around it. Both factories stop the process
// with "accountID is required to construct <type>" or "callID is required
// to construct <type>" when the scope lacks its tags, and when the call has
// no meeting.

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/LocalParticipantMeetingRoleTransitionManager/LocalParticipantMeetingRoleTransitionManagerImpl.h"

// The composed dependencies of the call under |tags|. Services the registry
// does not hold are replaced by ones that show and change nothing.
role_transition_deps::Dependencies LocalParticipantMeetingRoleTransitionManagerImplDependenciesMake(
    SRLRegistry& registry, const SRLScopeTagSet& tags);

std::shared_ptr<LocalParticipantMeetingRoleTransitionManagerImpl> LocalParticipantMeetingRoleTransitionManagerImplMake(
    SRLRegistry& registry, const SRLScopeTagSet& tags);

SRL_IMPLEMENTATION(LocalParticipantMeetingRoleTransitionManagerImpl, SRLScopeTypeAccount | SRLScopeTypeCall,
                   SRLLifetimeMemoized, LocalParticipantMeetingRoleTransitionManager) {
  return LocalParticipantMeetingRoleTransitionManagerImplMake(context.registry(), context.tags());
}

void TUOAddLocalParticipantMeetingRoleTransitionManagerBindings(SRLBindingsModuleBuilder& builder);
