#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "accounts/DataMigration/DMMDataMigrationInterfaces.h"

// Runs one batch of migrators in parallel and reports each one's end; the
// completion block runs once, after the last migrator's progress.
class DMMDataMigrationManager : public std::enable_shared_from_this<DMMDataMigrationManager> {
 public:
  using Migrators = std::vector<std::shared_ptr<DMMDataMigrator>>;
  using ProgressBlock = DMMDataMigrationService::ProgressBlock;
  using CompletionBlock = DMMDataMigrationService::CompletionBlock;

  // nullptr after a programming error when |migrators| or |completionBlock|
  // is missing. A null |callbackQueue| gives a private serial queue.
  static std::shared_ptr<DMMDataMigrationManager> create(std::optional<Migrators> migrators,
                                                         platform::dispatch::QueuePtr callbackQueue,
                                                         ProgressBlock progressBlock, CompletionBlock completionBlock);

  // Once; a second call is a programming error.
  void performMigrations();
  // Called when |migrator| is done. A migrator that reports twice, or one
  // that is not part of this batch, is a programming error and ignored.
  void finishMigrator(DMMDataMigrator& migrator, const std::optional<Error>& error);

  struct PassKey {};
  DMMDataMigrationManager(PassKey, Migrators migrators, platform::dispatch::QueuePtr callbackQueue,
                          ProgressBlock progressBlock, CompletionBlock completionBlock);

 private:
  const Migrators migrators_;
  const platform::dispatch::QueuePtr callbackQueue_;
  const ProgressBlock progressBlock_;
  const CompletionBlock completionBlock_;
  const platform::dispatch::QueuePtr syncQueue_;
  // On syncQueue_ only.
  std::vector<DMMDataMigrator*> pendingMigrators_;
  DMMDataMigrationErrorsMap errorsMap_;
  bool started_ = false;
};
