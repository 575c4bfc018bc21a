#include "accounts/DataMigration/DMMDataMigrationManager.h"

#include <algorithm>

#include "app/Logging/EUKLog.h"
#include "app/Logging/OIVErrorHandler.h"

using platform::dispatch::DispatchQueue;
using platform::dispatch::QoS;

std::shared_ptr<DMMDataMigrationManager> DMMDataMigrationManager::create(std::optional<Migrators> migrators,
                                                                         platform::dispatch::QueuePtr callbackQueue,
                                                                         ProgressBlock progressBlock,
                                                                         CompletionBlock completionBlock) {
  if (!migrators) {
    OIV_REPORT_ERROR("|migrators| must not be nil");
    return nullptr;
  }
  if (!completionBlock) {
    OIV_REPORT_ERROR("|completionBlock| must not be nil");
    return nullptr;
  }
  // A null entry cannot report its end and would hold the batch forever.
  std::erase(*migrators, nullptr);
  if (!callbackQueue) callbackQueue = DispatchQueue::createSerial("com.zintra.DMMDataMigrationManager.callbackQueue");
  return std::make_shared<DMMDataMigrationManager>(PassKey{}, std::move(*migrators), std::move(callbackQueue),
                                                   std::move(progressBlock), std::move(completionBlock));
}

DMMDataMigrationManager::DMMDataMigrationManager(PassKey, Migrators migrators,
                                                 platform::dispatch::QueuePtr callbackQueue,
                                                 ProgressBlock progressBlock, CompletionBlock completionBlock)
    : migrators_(std::move(migrators)),
      callbackQueue_(std::move(callbackQueue)),
      progressBlock_(std::move(progressBlock)),
      completionBlock_(std::move(completionBlock)),
      syncQueue_(DispatchQueue::createSerial("com.zintra.DMMDataMigrationManager.syncQueue")) {
  for (const auto& migrator : migrators_) {
    if (std::find(pendingMigrators_.begin(), pendingMigrators_.end(), migrator.get()) == pendingMigrators_.end()) {
      pendingMigrators_.push_back(migrator.get());
    }
  }
}

void DMMDataMigrationManager::performMigrations() {
  bool wasStarted = false;
  syncQueue_->sync([&] {
    wasStarted = started_;
    started_ = true;
  });
  if (wasStarted) {
    OIV_REPORT_ERROR("Migrations should only be run once");
    return;
  }
  auto self = shared_from_this();
  if (pendingMigrators_.empty()) {
    callbackQueue_->async([self] { self->completionBlock_(self->errorsMap_); });
    return;
  }
  auto global = DispatchQueue::global(QoS::UserInteractive);
  for (const auto& migrator : migrators_) {
    global->async([self, migrator] {
      if (!migrator->shouldPerformMigration()) {
        self->finishMigrator(*migrator, std::nullopt);
        return;
      }
      migrator->performMigrationWithCompletionBlock(
          [self](DMMDataMigrator& finished, const std::optional<Error>& error) {
            self->finishMigrator(finished, error);
          });
    });
  }
}

void DMMDataMigrationManager::finishMigrator(DMMDataMigrator& migrator, const std::optional<Error>& error) {
  auto self = shared_from_this();
  DMMDataMigrator* key = &migrator;
  std::optional<Error> errorCopy = error;
  syncQueue_->async([self, key, errorCopy] {
    auto pending = std::find(self->pendingMigrators_.begin(), self->pendingMigrators_.end(), key);
    if (pending == self->pendingMigrators_.end()) {
      OIV_REPORT_ERROR("Migrator %@ reported its end twice or is not part of this batch", key->description());
      return;
    }
    self->pendingMigrators_.erase(pending);
    std::shared_ptr<DMMDataMigrator> owner;
    for (const auto& m : self->migrators_) {
      if (m.get() == key) owner = m;
    }
    if (errorCopy) {
      EUK_LOG_ERROR("Data migration \"%@\" failed: %@", key->description(), errorCopy->description());
      self->errorsMap_.emplace_back(owner, *errorCopy);
    }
    bool noneRemain = self->pendingMigrators_.empty();
    DMMDataMigrationErrorsMap errors;
    if (noneRemain) errors = self->errorsMap_;
    self->callbackQueue_->async([self, owner, errorCopy, noneRemain, errors] {
      if (self->progressBlock_) self->progressBlock_(*owner, errorCopy);
      if (noneRemain) self->completionBlock_(errors);
    });
  });
}
