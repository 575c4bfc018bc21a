#pragma once

#include <memory>

#include "app/ServiceRegistry/SRLRegistry.h"
#include "flags/QEMDeviceStable.h"
#include "platform/storage/UserDefaults.h"
#include "qem/Libraries/Identity/QEMAccountHelper.h"
#include "qem/Services/AppConfiguration/QEMAppAvailabilityService.h"
#include "qem/Services/AppStateManager/QEMAppStateManager.h"
#include "qem/Services/CrashReport/QEMCrashReportMetadataService.h"
#include "qem/Services/Host/TabBarNavigation/QEMGuestTabBarContracts.h"
#include "qem/Services/Host/TabBarNavigation/QEMTabBarNeighbours.h"
#include "qem/Services/HostDependencies/OIVAccountsInterfaces.h"
#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"
#include "qem/Services/Navigation/QEMNavigationServices.h"

// What the tab bar service reaches. Each call is a fresh registry lookup;
// optional services answer null when absent.
class QEMHostTabBarNavigationUpdatedServiceDependencies {
 public:
  using Account = EUKAccountIDRef;
  virtual ~QEMHostTabBarNavigationUpdatedServiceDependencies() = default;

  virtual std::shared_ptr<OIVAccountsService> accountsService() const = 0;
  virtual std::shared_ptr<QEMAppAvailabilityService> appAvailabilityService(const Account& account) const = 0;
  virtual std::shared_ptr<qem_tabbar_deps::QEMProtectedAppAvailabilityService> protectedAppAvailabilityService(
      const Account& account) const = 0;
  virtual std::shared_ptr<QEMAppStateManager> appStateManager() const = 0;
  // The guest services of a tab (mail, chat, groups, calls); null for others.
  virtual std::shared_ptr<QEMGuestTabBarService> guestTabBarService(int64_t tab, const Account& account) const = 0;
  virtual std::shared_ptr<QEMGuestBadgeService> guestBadgeService(int64_t tab, const Account& account) const = 0;
  virtual std::shared_ptr<QEMClientVisualElementService> clientVisualElementService(
      const Account& account) const = 0;
  virtual std::shared_ptr<QEMColorScheme> colorScheme() const = 0;
  virtual std::shared_ptr<QEMCrashReportMetadataService> crashReportMetadataService() const = 0;
  virtual std::shared_ptr<QEMDeviceStable> deviceStable() const = 0;
  virtual std::shared_ptr<QEMHostUpgradeService> hostUpgradeService() const = 0;
  virtual std::shared_ptr<qem_tabbar_deps::QEMVellorNewShadowFeatureService> vellorNewShadowFeatureService() const = 0;
  virtual std::shared_ptr<QEMMultiStackNavigationSupport> multiStackNavigationSupport() const = 0;
  virtual std::shared_ptr<QEMNavigationService> navigationService() const = 0;
  virtual std::shared_ptr<QEMPerformanceMonitoringManagerService> performanceMonitoringManagerService() const = 0;
  virtual std::shared_ptr<QEMAccountHelper> accountHelper() const = 0;
  virtual platform::storage::UserDefaults::Ptr userDefaults() const = 0;
  // Whether the device is a pad; asked once per service.
  virtual bool isPad() const = 0;
};

class QEMHostTabBarNavigationUpdatedServiceDependenciesImpl : public QEMHostTabBarNavigationUpdatedServiceDependencies {
 public:
  explicit QEMHostTabBarNavigationUpdatedServiceDependenciesImpl(std::weak_ptr<SRLRegistry> registry)
      : registry_(std::move(registry)) {}

  std::shared_ptr<OIVAccountsService> accountsService() const override;
  std::shared_ptr<QEMAppAvailabilityService> appAvailabilityService(const Account& account) const override;
  std::shared_ptr<qem_tabbar_deps::QEMProtectedAppAvailabilityService> protectedAppAvailabilityService(
      const Account& account) const override;
  std::shared_ptr<QEMAppStateManager> appStateManager() const override;
  std::shared_ptr<QEMGuestTabBarService> guestTabBarService(int64_t tab, const Account& account) const override;
  std::shared_ptr<QEMGuestBadgeService> guestBadgeService(int64_t tab, const Account& account) const override;
  std::shared_ptr<QEMClientVisualElementService> clientVisualElementService(
      const Account& account) const override;
  std::shared_ptr<QEMColorScheme> colorScheme() const override;
  std::shared_ptr<QEMCrashReportMetadataService> crashReportMetadataService() const override;
  std::shared_ptr<QEMDeviceStable> deviceStable() const override;
  std::shared_ptr<QEMHostUpgradeService> hostUpgradeService() const override;
  std::shared_ptr<qem_tabbar_deps::QEMVellorNewShadowFeatureService> vellorNewShadowFeatureService() const override;
  std::shared_ptr<QEMMultiStackNavigationSupport> multiStackNavigationSupport() const override;
  std::shared_ptr<QEMNavigationService> navigationService() const override;
  std::shared_ptr<QEMPerformanceMonitoringManagerService> performanceMonitoringManagerService() const override;
  std::shared_ptr<QEMAccountHelper> accountHelper() const override;
  platform::storage::UserDefaults::Ptr userDefaults() const override;
  bool isPad() const override;

 private:
  std::weak_ptr<SRLRegistry> registry_;
};
