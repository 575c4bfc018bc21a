#include "qem/Services/AppLifecycle/QEMAppLifecycleBindings.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Services/AppLifecycle/QEMHostAppLifecycleServiceImpl.h"

void QEMAddAppLifecycleBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMHostAppLifecycleService, QEMHostAppLifecycleServiceImpl>();
  builder.bind<QEMHostAppStartUpService, QEMHostAppLifecycleServiceImpl>();
}
