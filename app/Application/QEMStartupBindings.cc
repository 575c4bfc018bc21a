#include "app/Application/QEMStartupBindings.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLBuiltInBindingsModule.h"
#include "flags/QEMDeviceStableImpl.h"

void QEMInstallStartupBindings(const QEMStartupOptions& options) {
  SRLBuiltInBindingsModuleAddContributor([options](SRLBindingsModuleBuilder& builder) {
    QEMAddHostBindings(builder);
    QEMAddDeviceStableBindings(builder);
    builder.addConfiguration<QEMDebugLoggingServiceImpl>(
        [options] { return std::make_shared<QEMDebugLoggingOptions>(options.debugLogging); });
    builder.addConfiguration<QEMDeviceStableImpl>([options] {
      return std::make_shared<QEMDeviceStableDefaults>(QEMDeviceStableDefaults{options.crashpadMigrationFeatureEnabled});
    });
  });
  SRLBuiltInBindingsModuleInstall();
}
