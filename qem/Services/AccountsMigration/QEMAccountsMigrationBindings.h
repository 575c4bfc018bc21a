#pragma once

class SRLBindingsModuleBuilder;

// Binds the standalone app's accounts migrator as an app data migrator, and
// the accounts core's data migration service that runs it.
void QEMAddAccountsMigrationBindings(SRLBindingsModuleBuilder& builder);
