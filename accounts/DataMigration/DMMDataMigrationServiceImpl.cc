#include "accounts/DataMigration/DMMDataMigrationServiceImpl.h"

#include <set>

#include "accounts/DataMigration/DMMDataMigrationManager.h"
#include "app/Logging/EUKLog.h"
#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "platform/dispatch/DispatchSync.h"
#include "qem/Services/BuildConfiguration/QEMBuildSettings.h"

using platform::dispatch::DispatchQueue;
using platform::dispatch::QoS;
using platform::dispatch::QueuePtr;

DMMDataMigrationServiceImpl::DMMDataMigrationServiceImpl(AccountDataMigratorsInjector accountDataMigratorsInjector,
                                                         AppDataMigratorsInjector appDataMigratorsInjector,
                                                         platform::storage::UserDefaults::Ptr userDefaults,
                                                         std::string currentBundleVersion,
                                                         platform::dispatch::Duration syncWaitLimit)
    : accountDataMigratorsInjector_(std::move(accountDataMigratorsInjector)),
      appDataMigratorsInjector_(std::move(appDataMigratorsInjector)),
      userDefaults_(std::move(userDefaults)),
      currentBundleVersion_(std::move(currentBundleVersion)),
      syncWaitLimit_(syncWaitLimit),
      migrationQueue_(DispatchQueue::global(QoS::UserInteractive)) {}

void DMMDataMigrationServiceImpl::performMigrationsAsyncWithAccountIDs(const std::vector<EUKAccountIDRef>& accountIDs,
                                                                       QueuePtr callbackQueue,
                                                                       ProgressBlock progressBlock,
                                                                       CompletionBlock completionBlock) {
  if (!callbackQueue) callbackQueue = DispatchQueue::createSerial("com.zintra.DMMDataMigrationServiceImpl.callbackQueue");
  {
    std::lock_guard lock(mutex_);
    if (started_) {
      if (completionBlock) callbackQueue->async([completionBlock] { completionBlock({}); });
      OIV_REPORT_ERROR("performMigrations...: should only be called once");
      return;
    }
    started_ = true;
  }
  auto stored = userDefaults_ ? userDefaults_->stringForKey(kDMMLastMigratedBundleVersionKey) : std::nullopt;
  if (stored && *stored == currentBundleVersion_) {
    if (completionBlock) callbackQueue->async([completionBlock] { completionBlock({}); });
    return;
  }
  // Distinct ids only: one account's migrators must not run twice at once.
  std::vector<EUKAccountIDRef> accounts;
  for (const auto& id : accountIDs) {
    if (!id) continue;
    bool seen = false;
    for (const auto& a : accounts) seen = seen || a->isEqual(*id);
    if (!seen) accounts.push_back(id);
  }
  migrationQueue_->async([this, accounts, callbackQueue, progressBlock, completionBlock] {
    DMMDataMigrationManager::Migrators migrators;
    if (appDataMigratorsInjector_) {
      for (auto& m : appDataMigratorsInjector_()) migrators.push_back(std::move(m));
    }
    auto manager = DMMDataMigrationManager::create(
        migrators, callbackQueue, progressBlock,
        [this, accounts, callbackQueue, progressBlock, completionBlock](const DMMDataMigrationErrorsMap& errors) {
          performAccountDataMigrations(accounts, errors, callbackQueue, progressBlock, completionBlock);
        });
    manager->performMigrations();
  });
}

void DMMDataMigrationServiceImpl::performAccountDataMigrations(const std::vector<EUKAccountIDRef>& accountIDs,
                                                               DMMDataMigrationErrorsMap errors,
                                                               const QueuePtr& callbackQueue,
                                                               const ProgressBlock& progressBlock,
                                                               const CompletionBlock& completionBlock) {
  if (accountIDs.empty()) {
    finish(errors, callbackQueue, completionBlock);
    return;
  }
  struct RunState {
    DMMDataMigrationErrorsMap errors;
    size_t pending = 0;
  };
  auto state = std::make_shared<RunState>();
  state->errors = std::move(errors);
  state->pending = accountIDs.size();
  auto internalQueue = DispatchQueue::createSerial("com.zintra.OIVDataMigrationServiceImpl.internalQueue");
  for (const auto& accountID : accountIDs) {
    migrationQueue_->async([this, accountID, state, internalQueue, callbackQueue, progressBlock, completionBlock] {
      DMMDataMigrationManager::Migrators migrators;
      if (accountDataMigratorsInjector_) {
        for (auto& m : accountDataMigratorsInjector_(accountID)) migrators.push_back(std::move(m));
      }
      auto manager = DMMDataMigrationManager::create(
          migrators, callbackQueue, progressBlock,
          [this, state, internalQueue, callbackQueue, completionBlock](const DMMDataMigrationErrorsMap& accountErrors) {
            internalQueue->async([this, state, accountErrors, callbackQueue, completionBlock] {
              state->errors.insert(state->errors.end(), accountErrors.begin(), accountErrors.end());
              if (--state->pending == 0) finish(state->errors, callbackQueue, completionBlock);
            });
          });
      manager->performMigrations();
    });
  }
}

void DMMDataMigrationServiceImpl::finish(const DMMDataMigrationErrorsMap& errors, const QueuePtr& callbackQueue,
                                         const CompletionBlock& completionBlock) {
  if (errors.empty()) {
    if (userDefaults_) userDefaults_->setString(kDMMLastMigratedBundleVersionKey, currentBundleVersion_);
  } else {
    EUK_LOG_ERROR("%@ data migrations failed; they run again at the next launch", errors.size());
  }
  if (completionBlock) callbackQueue->async([completionBlock, errors] { completionBlock(errors); });
}

bool DMMDataMigrationServiceImpl::performMigrationsSyncWithinLimit(const std::vector<EUKAccountIDRef>& accountIDs) {
  struct Wait {
    platform::dispatch::DispatchSemaphore semaphore{0};
    std::mutex mutex;
    bool completed = false;
    bool timedOut = false;
  };
  auto wait = std::make_shared<Wait>();
  auto& clock = platform::dispatch::clock();
  auto timer = clock.schedule(clock.now() + syncWaitLimit_, [wait] {
    {
      std::lock_guard lock(wait->mutex);
      if (wait->completed) return;
      wait->timedOut = true;
    }
    wait->semaphore.signal();
  });
  performMigrationsAsyncWithAccountIDs(accountIDs, nullptr, nullptr, [wait](const DMMDataMigrationErrorsMap&) {
    {
      std::lock_guard lock(wait->mutex);
      if (wait->timedOut) return;
      wait->completed = true;
    }
    wait->semaphore.signal();
  });
  wait->semaphore.wait();
  clock.cancel(timer);
  std::lock_guard lock(wait->mutex);
  if (wait->timedOut) {
    EUK_LOG_ERROR("Data migrations did not finish within the time limit; they run again at the next launch");
    return false;
  }
  return true;
}

void DMMDataMigrationServiceImpl::performMigrationsSyncWithAccountIDs(const std::vector<EUKAccountIDRef>& accountIDs) {
  (void)performMigrationsSyncWithinLimit(accountIDs);
}

SRL_IMPLEMENTATION(DMMDataMigrationServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, DMMDataMigrationService) {
  std::weak_ptr<SRLRegistry> registry = context.registry().weak_from_this();
  auto accountInjector = [registry](const EUKAccountIDRef& accountID) {
    std::vector<std::shared_ptr<DMMAccountDataMigrator>> migrators;
    auto strong = registry.lock();
    if (!strong || !accountID) return migrators;
    for (auto& instance :
         strong->internalMultiBoundService(&SRLAPIRecord<DMMAccountDataMigrator>, SRLScopeTagSetCreateWithOneTag(accountID))) {
      if (instance) migrators.push_back(std::static_pointer_cast<DMMAccountDataMigrator>(std::move(instance)));
    }
    return migrators;
  };
  auto appInjector = [registry] {
    std::vector<std::shared_ptr<DMMAppDataMigrator>> migrators;
    auto strong = registry.lock();
    if (!strong) return migrators;
    for (auto& instance : strong->internalMultiBoundService(&SRLAPIRecord<DMMAppDataMigrator>, SRLScopeTagSet{})) {
      if (instance) migrators.push_back(std::static_pointer_cast<DMMAppDataMigrator>(std::move(instance)));
    }
    return migrators;
  };
  return std::make_shared<DMMDataMigrationServiceImpl>(accountInjector, appInjector,
                                                       platform::storage::UserDefaults::standard(),
                                                       QEMBundleInfo::current().bundleVersion);
}

void DMMAddDataMigrationBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<DMMDataMigrationService, DMMDataMigrationServiceImpl>();
}
