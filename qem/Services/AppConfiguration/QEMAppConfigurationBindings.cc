#include "qem/Services/AppConfiguration/QEMAppConfigurationBindings.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Services/AppConfiguration/QEMAppAvailabilityServiceQavForcedImpl.h"
#include "qem/Services/AppConfiguration/QEMAppConfigurationService.h"
#include "qem/Services/AppConfiguration/QEMAppScopedAppAvailabilityQavForcedServiceImpl.h"
#include "qem/Services/BuildConfiguration/QEMQemAsVoskConfigurationProviders.h"

void QEMAddAppConfigurationBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMAppScopedAppAvailabilityService, QEMAppScopedAppAvailabilityQavForcedServiceImpl>();
  builder.bind<QEMAppAvailabilityService, QEMAppAvailabilityServiceQavForcedImpl>();
  builder.bind<QEMAppConfigurationService, QEMAppConfigurationServiceImpl>();
  builder.bind<OIVAccountsStorageAppGroupProvider, QEMAccountsStorageAppGroupProvider>();
  builder.addConfiguration<QEMAppConfigurationServiceImpl>([] {
    return std::make_shared<QEMAppConfiguration>(QEMQemAsVoskConfigurationProviders().sharedAppGroup());
  });
  builder.addConfiguration<QEMAccountsStorageAppGroupProvider>([] {
    return std::make_shared<QEMAccountsStorageAppGroupProviderOptions>(
        QEMAccountsStorageAppGroupProviderOptions{QEMQemAsVoskConfigurationProviders().sharedAppGroup()});
  });
}
