#include "qem/Libraries/Identity/QEMIdentityBindings.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Libraries/Identity/QEMCustomZJOOptionsServiceImpl.h"

void QEMAddIdentityBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<PUZCustomZjoOptionsService, QEMCustomZJOOptionsServiceImpl>();
}
