#include "flags/QEMDeviceStableImpl.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"

void QEMAddDeviceStableBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMDeviceStable, QEMDeviceStableImpl>();
}
