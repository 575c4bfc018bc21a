#include "orvandakit/Services/IPCManager/TUOSharedIPCManagerBindings.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"

void TUOAddSharedIPCManagerBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<TUOSharedIPCManager, TUOSharedIPCManager>();
}

std::shared_ptr<TUOSharedIPCManager> SRLRegistryResolveSharedIPCManager(SRLRegistry& registry) {
  return std::static_pointer_cast<TUOSharedIPCManager>(
      registry.internalService(&SRLAPIRecord<TUOSharedIPCManager>, {}));
}
