#include "qem/Services/AppRouter/QEMAppRouterServiceDependencies.h"

using namespace qem_router_deps;

std::shared_ptr<const QEMAppRouterServiceDependencies> QEMAppRouterServiceDependencies::dependenciesWithRegistry(
    std::weak_ptr<SRLRegistry> registry) {
  auto deps = std::make_shared<QEMAppRouterServiceDependencies>();
  deps->accountsServiceInjector = QEMRouterRegistryInjector<OIVAccountsService>(registry, false);
  deps->appRouterGuestManagerInjector = QEMRouterRegistryInjector<QEMAppRouterGuestManager>(registry, false);
  deps->appStateManagerInjector = QEMRouterRegistryInjector<QEMAppStateManager>(registry, false);
  deps->classicMigrationLoggerServiceInjector =
      QEMRouterRegistryInjector<QEMClassicMigrationLoggerService>(registry, true);
  deps->deviceStableInjector = QEMRouterRegistryInjector<QEMDeviceStable>(registry, false);
  deps->hostUpgradeServiceInjector = QEMRouterRegistryInjector<QEMHostUpgradeService>(registry, false);
  deps->performanceMonitoringManagerServiceInjector =
      QEMRouterRegistryInjector<QEMPerformanceMonitoringManagerService>(registry, true);
  deps->SSOServiceInjector = QEMRouterRegistryInjector<qem_router_deps::SSOService>(registry, false);
  deps->appRouterGuestRegistrationServicesInjector =
      QEMRouterRegistryMultiInjector<QEMAppRouterGuestRegistrationService>(registry);
  return deps;
}
