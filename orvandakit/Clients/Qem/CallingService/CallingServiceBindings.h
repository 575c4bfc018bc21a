#pragma once

// The registry binding of the calling service: "QEMCallingService_API" in the
// account scope, its questions answered from the bound services. Services
// not built yet answer neutrally (no capability service, no active-call
// monitor, no performance monitoring; snackbars and the failure alert are
// logged while the host shell has no way to show them).

#include <memory>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Clients/Qem/CallingService/CallingServiceImpl.h"

// Reads tag 0 as the account id (stopping the process with "accountID is
// required to construct CallingServiceImpl" without it).
std::shared_ptr<CallingServiceImpl> CallingServiceImplMake(SRLRegistry& registry, const SRLScopeTagSet& tags);

template <>
struct SRLImplementationDeclaration<CallingServiceImpl> {
  static constexpr char identifier[] = "CallingServiceImpl_4731941_QEMCallingService";
  static constexpr SRLScopeType scope = SRLScopeTypeAccount;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<QEMCallingService>;
  static std::shared_ptr<CallingServiceImpl> make(const SRLFactoryContext<CallingServiceImpl>& context) {
    return CallingServiceImplMake(context.registry(), context.tags());
  }
};

class SRLBindingsModuleBuilder;
void TUOAddCallingServiceBindings(SRLBindingsModuleBuilder& builder);
