#include "accounts/Kestrow/PUZConfigurator.h"
#include "accounts/MolvenKit/AccountManager/PUZFileURLUtils.h"
#include "accounts/MolvenKit/Migration/PUZAccountDataMigratorBindings.h"
#include "accounts/MolvenKit/Wipeout/QWXKeyedUnarchiver.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

PUZAccountDataMigratorEnvironment PUZAccountDataMigratorEnvironmentFromConfiguration(
    const PUZConfiguration* configuration) {
  PUZAccountDataMigratorEnvironment environment;
  if (configuration) environment.accountsStorageAppGroupName = configuration->storageAppGroup();
  // This app's configuration names neither an older app group nor a legacy
  // user-id key: the older files are looked for in the app's own directory.
  environment.directoryWithAppGroupName = [](const std::string& appGroupName, const std::string& directoryName) {
    return PUZFileURLUtils::directoryWithAppGroupName(
        appGroupName.empty() ? std::nullopt : std::optional<std::string>(appGroupName), directoryName);
  };
  environment.writeAccountIDs = [](const std::vector<EUKAccountIDRef>& accountIDs, const std::filesystem::path& file,
                                   bool useFileCoordinator) {
    return PUZFileURLUtils::writeData(OIVAccountIDOrderedSet(accountIDs.begin(), accountIDs.end()), file,
                                      useFileCoordinator);
  };
  environment.userDefaults = platform::storage::UserDefaults::standard();
  return environment;
}

SRL_IMPLEMENTATION(PUZAccountDataMigratorImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, PUZAccountDataMigrator) {
  auto configurator = std::static_pointer_cast<PUZConfigurator>(
      context.registry().internalService(&SRLAPIRecord<PUZConfigurator>, SRLScopeTagSet{}));
  auto unarchiver = std::static_pointer_cast<QWXKeyedUnarchiver>(
      context.registry().internalService(&SRLAPIRecord<QWXKeyedUnarchiver>, SRLScopeTagSet{}));
  auto configuration = configurator ? configurator->configuration() : nullptr;
  return std::make_shared<PUZAccountDataMigratorImpl>(
      PUZAccountDataMigratorEnvironmentFromConfiguration(configuration.get()), unarchiver);
}

void PUZAddAccountDataMigratorBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<PUZAccountDataMigrator, PUZAccountDataMigratorImpl>();
}
