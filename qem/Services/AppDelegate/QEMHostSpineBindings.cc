#include "qem/Services/AppDelegate/QEMHostSpineBindings.h"

#include "qem/Services/AccountsMigration/QEMAccountsMigrationBindings.h"
#include "qem/Services/AppConfiguration/QEMAppConfigurationBindings.h"
#include "qem/Services/AppDelegate/QEMAppDelegateServiceImpl.h"
#include "qem/Services/AppLifecycle/QEMAppLifecycleBindings.h"
#include "qem/Services/AppStateManager/QEMAppStateBindings.h"
#include "qem/Services/Authorization/QEMHostAuthorizationScopesService.h"
#include "qem/Services/Environment/QEMHostEnvironmentChangesService.h"
#include "qem/Services/SharedStorage/QEMSharedStorageBindings.h"

void QEMAddHostSpineBindings(SRLBindingsModuleBuilder& builder) {
  QEMAddAppDelegateBindings(builder);
  QEMAddAppLifecycleBindings(builder);
  QEMAddAppStateBindings(builder);
  QEMAddAppConfigurationBindings(builder);
  QEMAddAuthorizationBindings(builder);
  QEMAddSharedStorageBindings(builder);
  QEMAddEnvironmentBindings(builder);
  QEMAddAccountsMigrationBindings(builder);
}
