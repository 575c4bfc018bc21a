#pragma once

// Active and foreground account ids as two files in the app group's shared
// container, so every process of the group sees the same state.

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
  std::optional<Error> loadSync() override;
  OIVAccountsDictionary accountsDict() override;
  OIVAccountIDOrderedSet activeAccountIds() override;
  OIVAccountIDOrderedSet foregroundAccountIds() override;
  // Under the directory's cross-process lock: reads the files, merges this
  // process's changes since its last load or save into them (ids it added
  // are added, ids it removed are removed, another process's changes stay),
  // validates, writes both files atomically. Fails with the read or write
  // error (a damaged file is never overwritten by a guess).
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
  void cache(const Validated& validated);
  // Under the lock (file queue): read, merge, validate, write.
  std::optional<Error> mergeAndWrite(const Validated& base, const OIVAccountIDOrderedSet& active,
                                     const OIVAccountIDOrderedSet& foreground, Validated& written);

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
};
