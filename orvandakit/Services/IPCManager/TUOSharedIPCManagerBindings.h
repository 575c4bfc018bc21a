#pragma once

// The application's one shared IPC manager in the service registry.

#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/IPCManager/TUOSharedIPCManager.h"

class SRLRegistry;
class SRLBindingsModuleBuilder;

SRL_API(TUOSharedIPCManager, SRLScopeTypeApplication);

template <>
struct SRLImplementationDeclaration<TUOSharedIPCManager> {
  static constexpr char identifier[] = "TUOSharedIPCManager_95_SharedIPCManager";
  static constexpr SRLScopeType scope = SRLScopeTypeApplication;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<TUOSharedIPCManager>;
  static std::shared_ptr<TUOSharedIPCManager> make(const SRLFactoryContext<TUOSharedIPCManager>&) {
    return std::make_shared<TUOSharedIPCManager>();
  }
};

void TUOAddSharedIPCManagerBindings(SRLBindingsModuleBuilder& builder);
// Null when nothing is bound: screen sharing then runs without its link.
std::shared_ptr<TUOSharedIPCManager> SRLRegistryResolveSharedIPCManager(SRLRegistry& registry);
