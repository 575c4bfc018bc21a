#include "qem/Services/SharedStorage/QEMSharedStorageBindings.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Services/BuildConfiguration/QEMQemAsVoskConfigurationProviders.h"
#include "qem/Services/SharedStorage/QEMAppScopedSharedStorageServiceImpl.h"
#include "qem/Services/SharedStorage/QEMSharedStorageWipeoutHandlerServiceImpl.h"

void QEMAddSharedStorageBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMAppScopedSharedStorageService, QEMAppScopedSharedStorageServiceImpl>();
  builder.bind<QEMSharedStorageHelperService, QEMAppScopedSharedStorageServiceImpl>();
  builder.bind<QEMSharedStorageWipeoutHandlerService, QEMSharedStorageWipeoutHandlerServiceImpl>();
  builder.bind<PUZAccountDeletionWipeoutHandler, QEMSharedStorageWipeoutHandlerServiceImpl>();
  builder.addConfiguration<QEMAppScopedSharedStorageServiceImpl>([] {
    return std::make_shared<QEMSharedStorageServiceImplOptions>(QEMQemAsVoskConfigurationProviders().sharedAppGroup());
  });
}
