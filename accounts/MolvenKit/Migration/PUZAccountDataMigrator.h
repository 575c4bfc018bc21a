#pragma once

// Moves the account-id files from the older storage layout to the current
// one. Run synchronously by the account flat-file store when it is created.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"
#include "platform/storage/UserDefaults.h"

class QWXKeyedUnarchiver;

class PUZAccountDataMigrator {
 public:
  virtual ~PUZAccountDataMigrator() = default;
  // Whether older files or a legacy user id wait to be migrated.
  virtual bool shouldPerformMigration() = 0;
  // Migrates; returns false when a migration is still pending afterwards (a
  // step failed). The store must then NOT create the current files, or the
  // next launch would find them and never retry.
  virtual bool performMigration() = 0;
};

SRL_API(PUZAccountDataMigrator, SRLScopeTypeApplication);

// File names of the two layouts.
inline constexpr const char* kPUZAccountStorageDirectoryName = "PUZAccountStorage";
inline constexpr const char* kPUZOlderAccountStorageDirectoryName = "OIVAccountsStorage";
inline constexpr const char* kPUZForegroundAccountIDsFileName =
    "com.zintra.molvenkit.accountstorage.ForegroundAccountIDsFile";
inline constexpr const char* kPUZActiveAccountIDsFileName = "com.zintra.molvenkit.accountstorage.ActiveAccountIDsFile";
inline constexpr const char* kPUZOlderAllAccountsFileName = "com.zintra.tanbrel.account.AllAccountsFile";
inline constexpr const char* kPUZOlderForegroundAccountIdsFileName = "com.zintra.tanbrel.account.ForegroundAccountIdsFile";
inline constexpr const char* kPUZOlderActiveAccountIdsFileName = "com.zintra.tanbrel.account.ActiveAccountIdsFile";

// What the migrator needs of the identity-kit configuration and of the
// account file utilities; the registry binding fills it from them.
struct PUZAccountDataMigratorEnvironment {
  // The app groups of the two layouts and the legacy user-id defaults key
  // (each may be empty).
  std::string accountsStorageAppGroupName;
  std::string appGroupNameBeforeMigration;
  std::string userIDKeyNameBeforeMigration;
  // Resolves (and creates) a storage directory; nullopt when it cannot.
  std::function<std::optional<std::filesystem::path>(const std::string& appGroupName,
                                                     const std::string& directoryName)>
      directoryWithAppGroupName;
  // Writes an ordered set of account ids as an account-id file.
  std::function<std::optional<Error>(const std::vector<EUKAccountIDRef>& accountIDs,
                                     const std::filesystem::path& file, bool useFileCoordinator)>
      writeAccountIDs;
  // Where the legacy user id lives (the standard suite in the product).
  platform::storage::UserDefaults::Ptr userDefaults;
};

class PUZAccountDataMigratorImpl : public PUZAccountDataMigrator {
 public:
  PUZAccountDataMigratorImpl(PUZAccountDataMigratorEnvironment environment,
                             std::shared_ptr<QWXKeyedUnarchiver> keyedUnarchiver);

  bool shouldPerformMigration() override;
  bool performMigration() override;

  const std::optional<std::filesystem::path>& currentDirectory() const { return currentDirectory_; }
  const std::optional<std::filesystem::path>& olderDirectory() const { return olderDirectory_; }

 private:
  bool moveOlderFiles();
  bool migrateLegacyUserID();
  std::optional<std::string> legacyUserID() const;

  const PUZAccountDataMigratorEnvironment environment_;
  std::optional<std::filesystem::path> currentDirectory_;
  std::optional<std::filesystem::path> olderDirectory_;
};
