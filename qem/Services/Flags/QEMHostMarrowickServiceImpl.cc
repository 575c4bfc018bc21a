#include "qem/Services/Flags/QEMHostMarrowickServiceImpl.h"

#include "app/Logging/EUKLog.h"
#include "flags/Marrowick/ExperimentState/QEMHostFlagPackages.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowickFlags.h"
#include "flags/Marrowick/Internal/ZAVMarrowickSyncAfterConfiguration.h"
#include "flags/Marrowick/Internal/ZAVMarrowickUtil.h"
#include "qem/Libraries/Logging/QEMLogMetadata.h"

const std::vector<std::pair<const char*, bool>>& QEMHostMarrowickServiceImpl::hostPackages() {
  static const std::vector<std::pair<const char*, bool>> packages = {
      {"com.zintra.ios.Qem", false},
      {"com.zintra.ios.Qem.device.stable", false},
      {"com.zintra.ios.Qem.user.stable", true},
  };
  return packages;
}

std::shared_ptr<QEMHostMarrowickServiceImpl> QEMHostMarrowickServiceImpl::create(
    QEMHostMarrowickServiceImplDeps deps, std::shared_ptr<const QEMHostMarrowickServiceImplOptions> options) {
  std::shared_ptr<QEMHostMarrowickServiceImpl> service(
      new QEMHostMarrowickServiceImpl(std::move(deps), std::move(options)));
  auto foregroundAccounts =
      service->deps_.foregroundAccountServiceInjector ? service->deps_.foregroundAccountServiceInjector() : nullptr;
  if (foregroundAccounts) {
    std::weak_ptr<QEMHostMarrowickServiceImpl> weak = service;
    service->foregroundAccountEventSubscription_ = foregroundAccounts->subscribeToForegroundAccountUpdatesWithBlock(
        [weak](const PUZForegroundAccountUpdateEventRef& event) {
          if (!event) return;
          if (auto self = weak.lock()) self->updateAllFlagsUserIDWithForegroundAccountID(event->accountID());
        });
  }
  service->updateAllFlagsUserIDWithForegroundAccountID(foregroundAccounts ? foregroundAccounts->foregroundAccountID()
                                                                          : nullptr);
  return service;
}

QEMHostMarrowickServiceImpl::QEMHostMarrowickServiceImpl(QEMHostMarrowickServiceImplDeps deps,
                                                         std::shared_ptr<const QEMHostMarrowickServiceImplOptions> options)
    : deps_(std::move(deps)),
      options_(options ? std::move(options) : std::make_shared<const QEMHostMarrowickServiceImplOptions>()) {}

void QEMHostMarrowickServiceImpl::updateAllFlagsUserIDWithForegroundAccountID(const EUKAccountIDRef& accountID) {
  const std::string userID = accountID && accountID->isTumoAccountID() ? accountID->identifier() : std::string();
  auto service = deps_.allFlagsFeatureServiceForMigrationInjector ? deps_.allFlagsFeatureServiceForMigrationInjector()
                                                                  : nullptr;
  auto allFlags = service ? service->allFlags() : nullptr;
  if (allFlags) allFlags->setUserID(userID);
}

void QEMHostMarrowickServiceImpl::registerPackages() {
  std::vector<std::string> names;
  for (const auto& [package, multiCommit] : hostPackages()) {
    names.push_back(ZAVMarrowickUtil::bundleNamespacedPackage(package, multiCommit));
  }
  const int64_t version = options_->hostVersion;
  auto provider =
      deps_.hostMarrowickLogSourcesProviderInjector ? deps_.hostMarrowickLogSourcesProviderInjector() : nullptr;
  const std::vector<int32_t> logSources = provider ? provider->logSources() : std::vector<int32_t>();
  const std::string params =
      options_->applicationProperties ? options_->applicationProperties->data() : std::string();
  for (const std::string& name : names) {
    EUK_LOG_WITH_METADATA(EUKLogLevelInfo, QEMLogMetadata(), "Registering marrowick package %@ with version %lld",
                          name, static_cast<long long>(version));
    if (!deps_.registrar) continue;
    deps_.registrar->registerPackage(name, version, logSources, params, [name](const std::optional<Error>& error) {
      if (error) {
        EUK_LOG_WITH_METADATA(EUKLogLevelInfo, QEMLogMetadata(), "Marrowick package %@ registration failed: %@",
                              name, error->description());
      } else {
        EUK_LOG_WITH_METADATA(EUKLogLevelInfo, QEMLogMetadata(), "Marrowick package %@ registration successful",
                              name);
      }
    });
  }
  auto deviceStable = deps_.deviceStableInjector ? deps_.deviceStableInjector() : nullptr;
  // The example flag is read on the package itself, beside the interface.
  auto example = std::dynamic_pointer_cast<QEMDeviceStableImpl>(deviceStable);
  EUK_LOG_WITH_METADATA(EUKLogLevelInfo, QEMLogMetadata(), "DeviceStable example ES feature: %@",
                        example && example->ExampleFeature__enabled() ? "Enabled" : "Disabled");
}

void QEMHostMarrowickServiceImpl::forceSyncExperimentsPastVersion(int64_t servingVersion, SyncCompletion completion) {
  EUK_LOG_WITH_METADATA(EUKLogLevelInfo, QEMLogMetadata(), "Attempting to force-sync experiments to version %lld or later.",
                        static_cast<long long>(servingVersion));
  auto accountSource = std::make_shared<qem_flags_deps::ZAVMarrowickPUZAccountService>(
      deps_.molvenKitServiceInjector ? deps_.molvenKitServiceInjector() : nullptr);
  auto syncAfter = deps_.marrowickSyncAfterInjector ? deps_.marrowickSyncAfterInjector() : nullptr;
  auto finish = [completion](bool syncNeeded, const std::optional<Error>& error) {
    if (!syncNeeded) {
      EUK_LOG_WITH_METADATA(EUKLogLevelInfo, QEMLogMetadata(),
                            "Skipped force-syncing of experiments because they were already up-to-date.");
    } else if (error) {
      EUK_LOG_WITH_METADATA(EUKLogLevelError, QEMLogMetadata(), "Marrowick failed to force-sync experiments: %@",
                            error->description());
    } else {
      EUK_LOG_WITH_METADATA(EUKLogLevelInfo, QEMLogMetadata(), "Successfully force-synced experiments.");
    }
    if (completion) completion(syncNeeded, error);
  };
  if (!syncAfter) {
    // Without the sync service the caller still hears back.
    finish(true, Error("com.zintra.qem.QEMHostMarrowickService", 1,
                       {{kErrorLocalizedDescriptionKey, std::string("No flag sync service is bound.")}}));
    return;
  }
  syncAfter->syncExperimentsWithServer(
      accountSource, std::make_shared<const ZAVMarrowickSyncAfterConfiguration>(std::nullopt, servingVersion), finish);
}
