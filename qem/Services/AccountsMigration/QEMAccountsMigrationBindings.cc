#include "qem/Services/AccountsMigration/QEMAccountsMigrationBindings.h"

#include "accounts/DataMigration/DMMDataMigrationServiceImpl.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Services/AccountsMigration/QEMQAVAccountsDataMigrator.h"

void QEMAddAccountsMigrationBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<DMMAppDataMigrator, QEMQAVAccountsDataMigrator>();
  DMMAddDataMigrationBindings(builder);
}
