#pragma once

#include <memory>

#include "qem/Services/AppConfiguration/QEMAppAvailabilityService.h"
#include "qem/Services/AppRouter/QEMAppRouterNeighbourServices.h"
#include "qem/Services/AppRouter/QEMRouterInjectors.h"

class SRLRegistry;

// The guest manager's composed dependencies: one injector per dependency,
// called at each use; account-scoped ones take the account identifier.
// Optional ones may give null; every call on them is skipped.
struct QEMAppRouterGuestManagerDependencies {
  QEMRouterInjector<qem_router_deps::OIVAccountsProtectedService> accountsProtectedServiceInjector;
  QEMRouterInjector<qem_router_deps::OIVAccountsService> accountsServiceInjector;
  QEMRouterAccountInjector<QEMAppAvailabilityService> appAvailabilityServiceInjector;
  QEMRouterInjector<QEMAppScopedAppAvailabilityService> appScopedAppAvailabilityServiceInjector;
  QEMRouterInjector<qem_router_deps::QEMClassicMigrationLoggerService> classicMigrationLoggerServiceInjector;
  QEMRouterAccountInjector<qem_router_deps::YIQBramwispLoggerProvider> bramwispLoggerProviderInjector;
  QEMRouterInjector<qem_router_deps::QEMColorScheme> colorSchemeInjector;
  QEMRouterInjector<qem_router_deps::QEMDeviceStable> deviceStableInjector;
  QEMRouterAccountInjector<qem_router_deps::QEMFirstUserExperienceService> firstUserExperienceServiceInjector;
  QEMRouterInjector<qem_router_deps::QEMHostAppStartUpService> hostAppStartUpServiceInjector;
  QEMRouterInjector<qem_router_deps::QEMHostSiriShortcutsService> hostSiriShortcutsServiceInjector;
  QEMRouterInjector<qem_router_deps::QEMHostTabBarNavigationService> hostTabBarNavigationServiceInjector;
  QEMRouterInjector<qem_router_deps::QEMAccountsUIService> qemAccountsUIServiceInjector;
  QEMRouterInjector<qem_router_deps::QEMNavigationService> navigationServiceInjector;
  QEMRouterInjector<qem_router_deps::QEMPerformanceMonitoringManagerService>
      performanceMonitoringManagerServiceInjector;
  // Optional; answers whether an activity came from Siri.
  QEMRouterInjector<qem_router_deps::WIVSiriReceiver> siriReceiverInjector;

  // Every dependency looked up in |registry|.
  static std::shared_ptr<const QEMAppRouterGuestManagerDependencies> dependenciesWithRegistry(
      std::weak_ptr<SRLRegistry> registry);
};
