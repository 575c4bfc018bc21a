#include "qem/Services/AccountsMigration/DMMDataMigrationServiceImpl.h"

#include <mutex>

#include "app/Logging/EUKLog.h"
#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "platform/dispatch/DispatchSync.h"
#include "qem/Services/AccountsMigration/QEMQAVAccountsDataMigrator.h"
#include "qem/Services/BuildConfiguration/QEMBuildSettings.h"

using platform::dispatch::DispatchQueue;
using platform::dispatch::QoS;

DMMDataMigrationServiceImpl::DMMDataMigrationServiceImpl(QEMMultiBoundInjector<DMMAppDataMigrator> appMigratorsInjector,
                                                         platform::storage::UserDefaults::Ptr userDefaults,
                                                         std::string currentBundleVersion)
    : appMigratorsInjector_(std::move(appMigratorsInjector)),
      userDefaults_(std::move(userDefaults)),
      currentBundleVersion_(std::move(currentBundleVersion)) {}

void DMMDataMigrationServiceImpl::performMigrationsSyncWithAccountIDs(const std::vector<EUKAccountIDRef>&) {
  if (performed_.exchange(true)) {
    OIV_REPORT_ERROR("performMigrations...: should only be called once");
    return;
  }
  if (userDefaults_ && userDefaults_->stringForKey(kDMMLastMigratedBundleVersionKey) == currentBundleVersion_) return;

  auto migrators = appMigratorsInjector_ ? appMigratorsInjector_() : std::vector<std::shared_ptr<DMMAppDataMigrator>>{};
  platform::dispatch::DispatchGroup group;
  std::mutex mutex;
  bool failed = false;
  auto queue = DispatchQueue::global(QoS::UserInteractive);
  for (const auto& migrator : migrators) {
    if (!migrator) continue;
    group.enter();
    queue->async([migrator, &group, &mutex, &failed] {
      if (!migrator->shouldPerformMigration()) {
        group.leave();
        return;
      }
      auto once = std::make_shared<std::once_flag>();
      migrator->performMigrationWithCompletionBlock(
          [once, &group, &mutex, &failed](DMMDataMigrator& finished, const std::optional<Error>& error) {
            std::call_once(*once, [&] {
              if (error) {
                EUK_LOG_ERROR("Data migration \"%@\" failed: %@", finished.description(), error->description());
                std::lock_guard lock(mutex);
                failed = true;
              }
              group.leave();
            });
          });
    });
  }
  group.wait();
  if (!failed && userDefaults_) userDefaults_->setString(kDMMLastMigratedBundleVersionKey, currentBundleVersion_);
}

SRL_IMPLEMENTATION(DMMDataMigrationServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, DMMDataMigrationService) {
  return std::make_shared<DMMDataMigrationServiceImpl>(
      QEMMultiBoundRegistryInjector<DMMAppDataMigrator>(context.registry().weak_from_this()),
      platform::storage::UserDefaults::standard(), QEMBundleInfo::current().bundleVersion);
}

void QEMAddAccountsMigrationBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<DMMAppDataMigrator, QEMQAVAccountsDataMigrator>();
  builder.bind<DMMDataMigrationService, DMMDataMigrationServiceImpl>();
}
