#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLBindings.h"
#include "platform/storage/UserDefaults.h"
#include "qem/Services/HostDependencies/OIVAccountsInterfaces.h"
#include "qem/Services/HostDependencies/QEMInjector.h"

// The bundle version at the last run that finished without error.
inline constexpr const char* kDMMLastMigratedBundleVersionKey = "DMMDataMigrationServiceImpl.LastMigrated.CFBundleVersion";

// The least data migration service the host launch needs until the
// accounts core brings its own: it runs the app data migrators (account
// migrators arrive with the accounts core).
class DMMDataMigrationServiceImpl : public DMMDataMigrationService {
 public:
  DMMDataMigrationServiceImpl(QEMMultiBoundInjector<DMMAppDataMigrator> appMigratorsInjector,
                              platform::storage::UserDefaults::Ptr userDefaults, std::string currentBundleVersion);

  // Once per process, and only when the bundle version differs from the one
  // recorded: every app migrator runs on a global user-interactive queue
  // (shouldPerformMigration first) while the caller waits. The version is
  // recorded only when all finished without error, so a failed migrator
  // runs again at the next launch.
  void performMigrationsSyncWithAccountIDs(const std::vector<EUKAccountIDRef>& accountIDs) override;

 private:
  const QEMMultiBoundInjector<DMMAppDataMigrator> appMigratorsInjector_;
  const platform::storage::UserDefaults::Ptr userDefaults_;
  const std::string currentBundleVersion_;
  std::atomic<bool> performed_{false};
};

class SRLBindingsModuleBuilder;
// Binds the accounts migrator as an app data migrator and this data
// migration service.
void QEMAddAccountsMigrationBindings(SRLBindingsModuleBuilder& builder);
