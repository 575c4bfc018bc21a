#include "qem/Services/AppRouter/QEMAppRouterGuestManagerDependencies.h"

using namespace qem_router_deps;

std::shared_ptr<const QEMAppRouterGuestManagerDependencies>
QEMAppRouterGuestManagerDependencies::dependenciesWithRegistry(std::weak_ptr<SRLRegistry> registry) {
  auto deps = std::make_shared<QEMAppRouterGuestManagerDependencies>();
  deps->accountsProtectedServiceInjector = QEMRouterRegistryInjector<OIVAccountsProtectedService>(registry, false);
  deps->accountsServiceInjector = QEMRouterRegistryInjector<OIVAccountsService>(registry, false);
  deps->appAvailabilityServiceInjector = QEMRouterRegistryAccountInjector<QEMAppAvailabilityService>(registry, false);
  deps->appScopedAppAvailabilityServiceInjector =
      QEMRouterRegistryInjector<QEMAppScopedAppAvailabilityService>(registry, false);
  deps->classicMigrationLoggerServiceInjector =
      QEMRouterRegistryInjector<QEMClassicMigrationLoggerService>(registry, true);
  deps->bramwispLoggerProviderInjector =
      QEMRouterRegistryAccountInjector<qem_eventlog_deps::YIQBramwispLoggerProvider>(registry, false);
  deps->colorSchemeInjector = QEMRouterRegistryInjector<QEMColorScheme>(registry, false);
  deps->deviceStableInjector = QEMRouterRegistryInjector<QEMDeviceStable>(registry, false);
  deps->firstUserExperienceServiceInjector =
      QEMRouterRegistryAccountInjector<QEMFirstUserExperienceService>(registry, true);
  deps->hostAppStartUpServiceInjector = QEMRouterRegistryInjector<QEMHostAppStartUpService>(registry, false);
  deps->hostSiriShortcutsServiceInjector = QEMRouterRegistryInjector<QEMHostSiriShortcutsService>(registry, true);
  deps->hostTabBarNavigationServiceInjector =
      QEMRouterRegistryInjector<QEMHostTabBarNavigationService>(registry, true);
  deps->qemAccountsUIServiceInjector = QEMRouterRegistryInjector<QEMAccountsUIService>(registry, false);
  deps->navigationServiceInjector = QEMRouterRegistryInjector<QEMNavigationService>(registry, false);
  deps->performanceMonitoringManagerServiceInjector =
      QEMRouterRegistryInjector<QEMPerformanceMonitoringManagerService>(registry, true);
  deps->siriReceiverInjector = QEMRouterRegistryInjector<WIVSiriReceiver>(registry, true);
  return deps;
}
