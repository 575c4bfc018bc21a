#pragma once

// The participants services of one call in the registry: the participants
// manager (served as ParticipantsManagerService and as the call context's
// CallParticipants, one object per call scope), the two hand-raise
// managers and the participant notices. Each factory stops the process with "accountID is required to
// construct <type>" or "callID is required to construct <type>" when the
// scope lacks its tags, and when the call has no meeting.

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/InCall/HandRaiseManager/HandRaiseManagerImpl.h"
#include "orvandakit/Services/InCall/HandRaiseNotificationManager/HandRaiseNotificationManagerImpl.h"
#include "orvandakit/Services/InCall/ParticipantNotificationManager/ParticipantNotificationManagerImpl.h"
#include "orvandakit/Services/ParticipantsManager/ParticipantsManagerImpl.h"

std::shared_ptr<ParticipantsManagerImpl> ParticipantsManagerImplMake(SRLRegistry& registry,
                                                                     const SRLScopeTagSet& tags);
std::shared_ptr<HandRaiseManagerImpl> HandRaiseManagerImplMake(SRLRegistry& registry, const SRLScopeTagSet& tags);
std::shared_ptr<HandRaiseNotificationManagerImpl> HandRaiseNotificationManagerImplMake(SRLRegistry& registry,
                                                                                       const SRLScopeTagSet& tags);
std::shared_ptr<ParticipantNotificationManagerImpl> ParticipantNotificationManagerImplMake(SRLRegistry& registry,
                                                                                           const SRLScopeTagSet& tags);

// The call-scoped participants manager under |registry|'s tags, or null when
// none is bound; for the features built on its full interface.
std::shared_ptr<ParticipantsManagerImpl> ParticipantsManagerImplInCallScope(const std::weak_ptr<SRLRegistry>& registry,
                                                                            const SRLScopeTagSet& tags);

SRL_IMPLEMENTATION(ParticipantsManagerImpl, SRLScopeTypeAccount | SRLScopeTypeCall, SRLLifetimeMemoized,
                   ParticipantsManagerService, call_context_deps::CallParticipants) {
  return ParticipantsManagerImplMake(context.registry(), context.tags());
}
SRL_IMPLEMENTATION(HandRaiseManagerImpl, SRLScopeTypeAccount | SRLScopeTypeCall, SRLLifetimeMemoized,
                   HandRaiseManager) {
  return HandRaiseManagerImplMake(context.registry(), context.tags());
}
SRL_IMPLEMENTATION(HandRaiseNotificationManagerImpl, SRLScopeTypeAccount | SRLScopeTypeCall, SRLLifetimeMemoized,
                   HandRaiseNotificationManager) {
  return HandRaiseNotificationManagerImplMake(context.registry(), context.tags());
}

SRL_IMPLEMENTATION(ParticipantNotificationManagerImpl, SRLScopeTypeAccount | SRLScopeTypeCall, SRLLifetimeMemoized,
                   ParticipantNotificationManager) {
  return ParticipantNotificationManagerImplMake(context.registry(), context.tags());
}

// Binds the four. Start-up calls it in place of the stand-in binding of
// call_context_deps::CallParticipants: one API, one implementation.
void TUOAddParticipantsManagerBindings(SRLBindingsModuleBuilder& builder);
