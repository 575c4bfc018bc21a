#pragma once

// Active and foreground account ids as two files in the app group's shared
// container, so every process of the group sees the same state.
// Threading: any thread. Loads and saves take effect in the order they are
// asked for: the cache follows each request at once, and the files are
// written on one serial queue in the same order.
// Errors: loading never fails (a file that cannot be read is set aside and
// counts as empty); a save fails with the lock or write error.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "accounts/MolvenKit/AccountManager/PUZAccountManagerDeps.h"
// The directory and file names (kPUZAccountStorageDirectoryName, ...).
#include "accounts/MolvenKit/Migration/PUZAccountDataMigrator.h"
#include "accounts/core/Accounts/OIVAccountsStorageService.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/dispatch/DispatchQueue.h"


// The single-foreground convenience over the stored ids.
class PUZAccountStorageService {
 public:
  virtual ~PUZAccountStorageService() = default;
  virtual EUKAccountIDRef foregroundAccountID() = 0;
  virtual YOXPromisePtr saveActiveAccountIDs(const OIVAccountIDOrderedSet& activeAccountIDs,
                                             const EUKAccountIDRef& foregroundAccountID) = 0;
};
SRL_API(PUZAccountStorageService, SRLScopeTypeApplication);

class PUZAccountFlatFileStore final : public OIVAccountsStorageService,
                                      public PUZAccountStorageService,
                                      public std::enable_shared_from_this<PUZAccountFlatFileStore> {
 public:
  struct Options {
    std::shared_ptr<accounts_manager_deps::AccountIDsSource> accountSourceService;  // required
    std::string accountsStorageAppGroupName;  // empty: the application-support directory
    // Registers older archive class names (the keyed unarchiver's mappings).
    std::function<void()> registerClassNameMappings;
    // Runs the account data migration; false while it is not complete, and
    // the current files are then not created.
    std::function<bool()> performMigration;
  };

  static std::shared_ptr<PUZAccountFlatFileStore> create(Options options);
  explicit PUZAccountFlatFileStore(Options options);

  // OIVAccountsStorageService
  // Waits for the writes already asked for, then reads both files under the
  // directory's shared lock. A file that cannot be read or decoded is renamed
  // to "<name>.damaged-<UTC time>" beside it (bytes kept, logged) and loads
  // as empty. Always succeeds. A save asked for while the load runs is newer
  // than what it read and keeps the cache.
  std::optional<Error> loadSync() override;
  OIVAccountsDictionary accountsDict() override;
  OIVAccountIDOrderedSet activeAccountIds() override;
  OIVAccountIDOrderedSet foregroundAccountIds() override;
  // Validates the given lists and caches them, then writes them as given (in
  // their order, whole, atomically) under the directory's cross-process lock,
  // after every save asked for before. The last save of any process is what
  // the files hold. Fails with the lock or write error.
  YOXPromisePtr saveAccounts(const OIVAccountsDictionary& accounts, const OIVAccountIDOrderedSet& activeAccountIds,
                             const OIVAccountIDOrderedSet& foregroundAccountIds) override;

  // PUZAccountStorageService
  EUKAccountIDRef foregroundAccountID() override;
  YOXPromisePtr saveActiveAccountIDs(const OIVAccountIDOrderedSet& activeAccountIDs,
                                     const EUKAccountIDRef& foregroundAccountID) override;

  const std::optional<std::filesystem::path>& activeAccountIDsFile() const { return activeFile_; }
  const std::optional<std::filesystem::path>& foregroundAccountIDsFile() const { return foregroundFile_; }

 private:
  struct Validated {
    OIVAccountIDOrderedSet active;
    OIVAccountIDOrderedSet foreground;
  };
  Validated validate(const OIVAccountIDOrderedSet& active, const OIVAccountIDOrderedSet& foreground);
  // File queue: writes both lists under the directory's exclusive lock.
  std::optional<Error> write(const Validated& lists);

  Options options_;
  bool useFileCoordination_ = false;
  platform::dispatch::QueuePtr stateQueue_;
  platform::dispatch::QueuePtr fileQueue_;
  std::optional<std::filesystem::path> directory_;
  std::optional<std::filesystem::path> activeFile_;
  std::optional<std::filesystem::path> foregroundFile_;
  // State queue only.
  OIVAccountIDOrderedSet cachedActive_;
  OIVAccountIDOrderedSet cachedForeground_;
  // Counts the saves asked for, so a load overtaken by a save keeps the
  // save's lists.
  uint64_t saveRequests_ = 0;
};
