#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/Async/Error.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/Util/EUKAccountID.h"
#include "flags/Marrowick/ExperimentState/QEMHostFeatures.h"
#include "flags/Marrowick/FlatFile/ZAVMarrowick.h"
#include "flags/QEMDeviceStable.h"
#include "qem/Services/Flags/QEMApplicationProperties.h"
#include "qem/Services/Flags/QEMFlagNeighbourServices.h"
#include "qem/Services/Flags/QEMHostMarrowickLogSourcesProviderImpl.h"
#include "qem/Services/Flags/QEMMarrowickRegistrar.h"
#include "qem/Services/HostDependencies/OIVAccountsInterfaces.h"
#include "qem/Services/HostDependencies/QEMHostPeerServices.h"
#include "qem/Services/HostDependencies/QEMInjector.h"

struct QEMHostMarrowickServiceImplOptions {
  // Sent with every package registration.
  int64_t hostVersion = 0;
  // Sent serialised as the registration parameters.
  std::shared_ptr<QEMApplicationProperties> applicationProperties = std::make_shared<QEMApplicationProperties>();
};

struct QEMHostMarrowickServiceImplDeps {
  QEMInjector<QEMAllFlagsFeatureServiceForMigration> allFlagsFeatureServiceForMigrationInjector;
  QEMInjector<QEMDeviceStable> deviceStableInjector;
  QEMInjector<PUZForegroundAccountService> foregroundAccountServiceInjector;
  QEMInjector<QEMHostMarrowickLogSourcesProvider> hostMarrowickLogSourcesProviderInjector;
  QEMInjector<PUZSharedLibraryService> molvenKitServiceInjector;
  // The flag client's sync-after side.
  QEMInjector<ZAVMarrowickInternal> marrowickSyncAfterInjector;
  // The flag-system client.
  std::shared_ptr<QEMMarrowickRegistrar> registrar;
};

// The host's adapter to the flag system: registers the host's three flag
// packages, keeps the all-flags reader's user equal to the foreground account
// and can force a sync up to a serving version.
class QEMHostMarrowickServiceImpl : public QEMHostMarrowickService,
                                    public std::enable_shared_from_this<QEMHostMarrowickServiceImpl> {
 public:
  using SyncCompletion = std::function<void(bool syncNeeded, const std::optional<Error>& error)>;

  // Subscribes to foreground-account changes and applies the current one.
  static std::shared_ptr<QEMHostMarrowickServiceImpl> create(QEMHostMarrowickServiceImplDeps deps,
                                                             std::shared_ptr<const QEMHostMarrowickServiceImplOptions> options);

  void registerPackages() override;
  int64_t hostVersion() const { return options_->hostVersion; }
  void forceSyncExperimentsPastVersion(int64_t servingVersion, SyncCompletion completion);

  // The host packages, in registration order, with their multi-commit mode.
  static const std::vector<std::pair<const char*, bool>>& hostPackages();

 private:
  QEMHostMarrowickServiceImpl(QEMHostMarrowickServiceImplDeps deps,
                              std::shared_ptr<const QEMHostMarrowickServiceImplOptions> options);
  void updateAllFlagsUserIDWithForegroundAccountID(const EUKAccountIDRef& accountID);

  const QEMHostMarrowickServiceImplDeps deps_;
  const std::shared_ptr<const QEMHostMarrowickServiceImplOptions> options_;
  std::shared_ptr<void> foregroundAccountEventSubscription_;
};

// Options are required.
SRL_CONFIGURED_IMPLEMENTATION(QEMHostMarrowickServiceImpl, QEMHostMarrowickServiceImplOptions, true,
                              SRLScopeTypeApplication, SRLLifetimeMemoized, QEMHostMarrowickService) {
  auto options = QEMRequireImplOptions(context.configuration(), "QEMHostMarrowickServiceImpl");
  if (!options) return nullptr;
  auto registry = context.registry().weak_from_this();
  QEMHostMarrowickServiceImplDeps deps{
      QEMRequiredInjector<QEMAllFlagsFeatureServiceForMigration>(registry),
      QEMRequiredInjector<QEMDeviceStable>(registry),
      QEMRequiredInjector<PUZForegroundAccountService>(registry),
      QEMRequiredInjector<QEMHostMarrowickLogSourcesProvider>(registry),
      QEMRequiredInjector<PUZSharedLibraryService>(registry),
      [marrowick = QEMRequiredInjector<ZAVMarrowick>(registry)] {
        return std::dynamic_pointer_cast<ZAVMarrowickInternal>(marrowick());
      },
      QEMMarrowickRegistrar::shared(),
  };
  return QEMHostMarrowickServiceImpl::create(std::move(deps), options);
}
