#include "qem/Services/AppStateManager/QEMAppStateBindings.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Services/AppStateManager/QEMAppStateManagerImpl.h"
#include "qem/Services/AppStateManager/QEMApplicationServiceImpl.h"

void QEMAddAppStateBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMAppStateManager, QEMAppStateManagerImpl>();
  builder.bind<QEMApplicationService, QEMApplicationServiceImpl>();
}
