#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "flags/Marrowick/FlatFile/ZAVFlatFileMarrowick.h"
#include "flags/Marrowick/FlatFile/ZAVForegroundSessionScopeManager.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowickFlagsRegistry.h"

SRL_IMPLEMENTATION(ZAVFlatFileMarrowick, SRLScopeTypeApplication, SRLLifetimeMemoized, ZAVMarrowick) {
  return ZAVFlatFileMarrowick::sharedInstance();
}

SRL_IMPLEMENTATION(ZAVMarrowickFlagsRegistry, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   ZAVMarrowickFlagsRegistryService) {
  return ZAVMarrowickFlagsRegistry::sharedInstance();
}

SRL_IMPLEMENTATION(ZAVForegroundSessionScopeManagerImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   ZAVForegroundSessionScopeManager, ZAVMutableForegroundSessionScopeManager) {
  return ZAVForegroundSessionScopeManagerImpl::create();
}

void ZAVAddFlatFileBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<ZAVMarrowick, ZAVFlatFileMarrowick>();
  builder.bind<ZAVMarrowickFlagsRegistryService, ZAVMarrowickFlagsRegistry>();
  builder.bind<ZAVForegroundSessionScopeManager, ZAVForegroundSessionScopeManagerImpl>();
  builder.bind<ZAVMutableForegroundSessionScopeManager, ZAVForegroundSessionScopeManagerImpl>();
}
