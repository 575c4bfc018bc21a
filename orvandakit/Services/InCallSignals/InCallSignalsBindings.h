#pragma once

// The signals manager in the registry: one per call scope (account id, call
// id), built on its first lookup from the call's meeting and the call-scoped
// participants manager, privileges, AV mute state and impression reporter.

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/InCall/CallID/TUOCallID.h"
#include "orvandakit/Services/InCallSignals/InCallSignalsManagerImpl.h"

// Stops the process with "accountID is required to construct
// InCallSignalsManagerImpl" or "callID is required to construct
// InCallSignalsManagerImpl" without its tags, and when a service it needs is
// not bound in the call scope.
std::shared_ptr<InCallSignalsManagerImpl> InCallSignalsManagerImplMake(SRLRegistry& registry,
                                                                       const SRLScopeTagSet& tags);

template <>
struct SRLImplementationDeclaration<InCallSignalsManagerImpl> {
  static constexpr char identifier[] = "InCallSignalsManagerImpl_1570316_InCallSignalsManager";
  static constexpr SRLScopeType scope = SRLScopeTypeAccount | SRLScopeTypeCall;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<InCallSignalsManager>;
  static std::shared_ptr<InCallSignalsManagerImpl> make(const SRLFactoryContext<InCallSignalsManagerImpl>& context) {
    return InCallSignalsManagerImplMake(context.registry(), context.tags());
  }
};

void TUOAddInCallSignalsBindings(SRLBindingsModuleBuilder& builder);

// The call's signals manager in the shared registry.
std::shared_ptr<InCallSignalsManager> SRLRegistryResolveInCallSignalsManager(const EUKAccountIDRef& accountID,
                                                                             const TUOCallIDRef& callID);
