#pragma once

#include <memory>

#include "qem/Services/AppRouter/QEMAppRouterGuestManager.h"
#include "qem/Services/AppRouter/QEMAppRouterGuestRegistrationService.h"
#include "qem/Services/AppRouter/QEMAppRouterNeighbourServices.h"
#include "qem/Services/AppRouter/QEMRouterInjectors.h"

class SRLRegistry;

// The app router's composed dependencies: one injector per dependency, called
// at each use. Optional ones may give null; every call on them is skipped.
struct QEMAppRouterServiceDependencies {
  QEMRouterInjector<qem_router_deps::OIVAccountsService> accountsServiceInjector;
  QEMRouterInjector<QEMAppRouterGuestManager> appRouterGuestManagerInjector;
  QEMRouterInjector<qem_router_deps::QEMAppStateManager> appStateManagerInjector;
  QEMRouterInjector<qem_router_deps::QEMClassicMigrationLoggerService> classicMigrationLoggerServiceInjector;
  QEMRouterInjector<qem_router_deps::QEMDeviceStable> deviceStableInjector;
  QEMRouterInjector<qem_router_deps::QEMHostUpgradeService> hostUpgradeServiceInjector;
  QEMRouterInjector<qem_router_deps::QEMPerformanceMonitoringManagerService>
      performanceMonitoringManagerServiceInjector;
  QEMRouterInjector<qem_router_deps::SSOService> SSOServiceInjector;
  QEMRouterMultiInjector<QEMAppRouterGuestRegistrationService> appRouterGuestRegistrationServicesInjector;

  // Every dependency looked up in |registry|'s application scope.
  static std::shared_ptr<const QEMAppRouterServiceDependencies> dependenciesWithRegistry(
      std::weak_ptr<SRLRegistry> registry);
};
