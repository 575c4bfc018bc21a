#pragma once

// The call's privileges service in the registry: one LocalParticipantPrivilegesImpl
// per call scope, which the call context and the in-call signals hold
// through the same API. The factory stops the process with "accountID is
// required to construct LocalParticipantPrivilegesImpl" or "callID is
// required to construct LocalParticipantPrivilegesImpl" when the scope
// lacks its tags, and when the call has no meeting.

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/LocalParticipantPrivileges/LocalParticipantPrivilegesImpl.h"

std::shared_ptr<LocalParticipantPrivilegesImpl> LocalParticipantPrivilegesImplMake(SRLRegistry& registry,
                                                                                   const SRLScopeTagSet& tags);

SRL_IMPLEMENTATION(LocalParticipantPrivilegesImpl, SRLScopeTypeAccount | SRLScopeTypeCall, SRLLifetimeMemoized,
                   LocalParticipantPrivileges) {
  return LocalParticipantPrivilegesImplMake(context.registry(), context.tags());
}

void TUOAddLocalParticipantPrivilegesBindings(SRLBindingsModuleBuilder& builder);
