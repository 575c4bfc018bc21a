#include "qem/Services/AppRouter/QEMAppRouterBindings.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Services/AppRouter/QEMAppRouterGuestManagerImpl.h"
#include "qem/Services/AppRouter/QEMAppRouterServiceImpl.h"

void QEMAddAppRouterBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMAppRouterService, QEMAppRouterServiceImpl>();
  builder.bind<QEMAppRouterGuestManager, QEMAppRouterGuestManagerImpl>();
  // Guests add their registrations to this list.
  builder.declareUnbound<QEMAppRouterGuestRegistrationService>();
  builder.declareUnbound<qem_router_deps::QEMClassicMigrationLoggerService>();
  builder.declareUnbound<qem_router_deps::QEMHostSiriShortcutsService>();
  builder.declareUnbound<qem_router_deps::WIVSiriReceiver>();
}
