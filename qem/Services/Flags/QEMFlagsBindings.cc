#include "qem/Services/Flags/QEMFlagsBindings.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "flags/Marrowick/ExperimentState/QEMHostFeatures.h"
#include "flags/Marrowick/ExperimentState/QEMHostFlagPackages.h"
#include "flags/Marrowick/FlatFile/ZAVForegroundSessionScopeManager.h"
#include "flags/Marrowick/TokenCache/ZAVTokenCacheServiceImpl.h"
#include "qem/Services/BuildConfiguration/QEMQemAsVoskConfigurationProviders.h"
#include "qem/Services/Flags/QEMHostMarrowickServiceImpl.h"

void QEMAddFlagsBindings(SRLBindingsModuleBuilder& builder) {
  // The flag system: client, readers, token caches, the host's packages
  // (QEMDeviceStable among them) and its feature classes.
  ZAVAddFlatFileBindings(builder);
  ZAVAddTokenCacheBindings(builder);
  QEMAddHostFlagPackageBindings(builder);
  QEMAddHostFeatureBindings(builder);
  builder.bind<QEMHostMarrowickService, QEMHostMarrowickServiceImpl>();
  builder.bind<QEMHostMarrowickLogSourcesProvider, QEMHostMarrowickLogSourcesProviderImpl>();
  builder.bind<VIXMarrowickLogSourcesProvider, QEMHostMarrowickLogSourcesProviderImpl>();
  builder.addConfiguration<QEMHostMarrowickServiceImpl>([] {
    const QEMHostMarrowickServiceValues values = QEMQemAsVoskConfigurationProviders().hostMarrowickService();
    auto options = std::make_shared<QEMHostMarrowickServiceImplOptions>();
    options->hostVersion = values.hostVersion;
    options->applicationProperties->setHostType(values.hostType);
    options->applicationProperties->setBuildType(values.buildType);
    return options;
  });
}
