#pragma once

#include "accounts/MolvenKit/Migration/PUZAccountDataMigrator.h"

class PUZConfiguration;
class SRLBindingsModuleBuilder;

// The migrator's environment for the identity-kit configuration, with the
// account file utilities' directories and id-file format.
PUZAccountDataMigratorEnvironment PUZAccountDataMigratorEnvironmentFromConfiguration(
    const PUZConfiguration* configuration);

// Binds PUZAccountDataMigrator (needs PUZConfigurator and QWXKeyedUnarchiver).
void PUZAddAccountDataMigratorBindings(SRLBindingsModuleBuilder& builder);
