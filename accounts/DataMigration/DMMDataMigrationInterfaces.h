#pragma once

// Data migrators and the data migration service. Any module contributes a
// migrator by binding it under DMMAppDataMigrator (the whole app) or
// DMMAccountDataMigrator (one account, account scope).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Async/Error.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"
#include "platform/dispatch/DispatchQueue.h"

class DMMDataMigrator {
 public:
  using Completion = std::function<void(DMMDataMigrator& migrator, const std::optional<Error>& error)>;
  virtual ~DMMDataMigrator() = default;
  // Names the migrator in logs.
  virtual std::string description() const = 0;
  // Whether there is anything to migrate.
  virtual bool shouldPerformMigration() = 0;
  // Does the work on any thread and calls |completion| exactly once.
  virtual void performMigrationWithCompletionBlock(Completion completion) = 0;
};

// Migrators of data that belongs to the whole app (application scope).
class DMMAppDataMigrator : public DMMDataMigrator {};

// Migrators of one account's data (account scope: the account id is the tag).
class DMMAccountDataMigrator : public DMMDataMigrator {};

// The errors of the migrators that failed, keyed by migrator identity, in the
// order they were reported. Migrators that finished without error have no
// entry.
using DMMDataMigrationErrorsMap = std::vector<std::pair<std::shared_ptr<DMMDataMigrator>, Error>>;

class DMMDataMigrationService {
 public:
  using ProgressBlock = std::function<void(DMMDataMigrator& migrator, const std::optional<Error>& error)>;
  using CompletionBlock = std::function<void(const DMMDataMigrationErrorsMap& errors)>;

  virtual ~DMMDataMigrationService() = default;
  // Runs every migration and returns when all have completed or the wait's
  // time limit has passed.
  virtual void performMigrationsSyncWithAccountIDs(const std::vector<EUKAccountIDRef>& accountIDs) = 0;
  // Runs the app migrators, then every account's migrators (the accounts in
  // parallel); the blocks run on |callbackQueue| (a private serial queue when
  // null). Once per process.
  virtual void performMigrationsAsyncWithAccountIDs(const std::vector<EUKAccountIDRef>& accountIDs,
                                                    platform::dispatch::QueuePtr callbackQueue,
                                                    ProgressBlock progressBlock, CompletionBlock completionBlock) {
    (void)accountIDs;
    (void)callbackQueue;
    (void)progressBlock;
    if (completionBlock) completionBlock({});
  }
};

SRL_API(DMMDataMigrationService, SRLScopeTypeApplication);
SRL_MULTIBOUND_API(DMMAppDataMigrator, SRLScopeTypeApplication);
SRL_MULTIBOUND_API(DMMAccountDataMigrator, SRLScopeTypeAccount);
