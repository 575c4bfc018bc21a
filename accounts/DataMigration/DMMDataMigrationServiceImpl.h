#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "accounts/DataMigration/DMMDataMigrationInterfaces.h"
#include "platform/storage/UserDefaults.h"

class SRLBindingsModuleBuilder;

// The bundle version for which every migration last completed without error.
inline constexpr const char* kDMMLastMigratedBundleVersionKey = "DMMDataMigrationServiceImpl.LastMigrated.CFBundleVersion";

// Runs every bound migrator once per app version: the app migrators first,
// then each account's migrators, the accounts in parallel.
//
// The version is stored only when no migrator failed, so a failed migration
// runs again at the next launch. The synchronous run waits at most
// |syncWaitLimit| (on the process clock); past it, it logs and returns, and
// the version stays unstored unless the run still completes cleanly later.
// The service lives for the process (it is memoised in the application
// scope); it must outlive the runs it starts.
class DMMDataMigrationServiceImpl : public DMMDataMigrationService {
 public:
  using AccountDataMigratorsInjector =
      std::function<std::vector<std::shared_ptr<DMMAccountDataMigrator>>(const EUKAccountIDRef& accountID)>;
  using AppDataMigratorsInjector = std::function<std::vector<std::shared_ptr<DMMAppDataMigrator>>()>;

  static constexpr std::chrono::seconds kDefaultSyncWaitLimit{60};

  DMMDataMigrationServiceImpl(AccountDataMigratorsInjector accountDataMigratorsInjector,
                              AppDataMigratorsInjector appDataMigratorsInjector,
                              platform::storage::UserDefaults::Ptr userDefaults, std::string currentBundleVersion,
                              platform::dispatch::Duration syncWaitLimit = kDefaultSyncWaitLimit);

  void performMigrationsAsyncWithAccountIDs(const std::vector<EUKAccountIDRef>& accountIDs,
                                            platform::dispatch::QueuePtr callbackQueue, ProgressBlock progressBlock,
                                            CompletionBlock completionBlock) override;
  void performMigrationsSyncWithAccountIDs(const std::vector<EUKAccountIDRef>& accountIDs) override;
  // The same; false when the wait's time limit passed first.
  bool performMigrationsSyncWithinLimit(const std::vector<EUKAccountIDRef>& accountIDs);

 private:
  void performAccountDataMigrations(const std::vector<EUKAccountIDRef>& accountIDs, DMMDataMigrationErrorsMap errors,
                                    const platform::dispatch::QueuePtr& callbackQueue,
                                    const ProgressBlock& progressBlock, const CompletionBlock& completionBlock);
  // Stores the version when |errors| is empty; dispatches the completion.
  void finish(const DMMDataMigrationErrorsMap& errors, const platform::dispatch::QueuePtr& callbackQueue,
              const CompletionBlock& completionBlock);

  const AccountDataMigratorsInjector accountDataMigratorsInjector_;
  const AppDataMigratorsInjector appDataMigratorsInjector_;
  const platform::storage::UserDefaults::Ptr userDefaults_;
  const std::string currentBundleVersion_;
  const platform::dispatch::Duration syncWaitLimit_;
  const platform::dispatch::QueuePtr migrationQueue_;
  std::mutex mutex_;
  bool started_ = false;
};

// Binds DMMDataMigrationService to DMMDataMigrationServiceImpl.
void DMMAddDataMigrationBindings(SRLBindingsModuleBuilder& builder);
