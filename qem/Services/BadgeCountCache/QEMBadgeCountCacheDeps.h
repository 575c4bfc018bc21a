#pragma once

#include <memory>

#include "app/ServiceRegistry/SRLRegistry.h"
#include "qem/Services/AppConfiguration/QEMAppAvailabilityService.h"
#include "qem/Services/BadgeCountCache/QEMBadgeCountCacheNeighbours.h"
#include "qem/Services/HostDependencies/OIVAccountsInterfaces.h"
#include "qem/Services/Host/TabBarNavigation/QEMGuestTabBarContracts.h"

// What the badge cache reaches; each call is a fresh registry lookup.
// Optional services answer null when absent.
class QEMBadgeCountCacheDeps {
 public:
  virtual ~QEMBadgeCountCacheDeps() = default;
  virtual std::shared_ptr<OIVAccountsService> accountsService() const = 0;
  virtual std::shared_ptr<QEMAppAvailabilityService> appAvailabilityService(const EUKAccountIDRef& account) const = 0;
  virtual std::shared_ptr<QEMGuestBadgeService> callsGuestBadgeService(const EUKAccountIDRef& account) const = 0;
  virtual std::shared_ptr<QEMGuestBadgeService> chatGuestBadgeService(const EUKAccountIDRef& account) const = 0;
  virtual std::shared_ptr<RUQGuestWembaNotificationsService> chatGuestWembaNotificationsService(
      const EUKAccountIDRef& account) const = 0;
  virtual std::shared_ptr<qem_badge_deps::YIQBramwispLoggerProvider> bramwispLoggerProvider(
      const EUKAccountIDRef& account) const = 0;
  virtual std::shared_ptr<QEMGuestBadgeService> quiroGuestBadgeService(const EUKAccountIDRef& account) const = 0;
  virtual std::shared_ptr<VKMGuestWembaNotificationsService> quiroGuestWembaNotificationsService(
      const EUKAccountIDRef& account) const = 0;
  virtual std::shared_ptr<QEMGuestBadgeService> groupsGuestBadgeService(const EUKAccountIDRef& account) const = 0;
  virtual std::shared_ptr<qem_badge_deps::QEMHostZintraNotificationsService> hostZintraNotificationsService() const = 0;
  virtual std::shared_ptr<QEMApplicationIconBadge> applicationIconBadge() const = 0;
};

class QEMBadgeCountCacheDepsImpl : public QEMBadgeCountCacheDeps {
 public:
  explicit QEMBadgeCountCacheDepsImpl(std::weak_ptr<SRLRegistry> registry) : registry_(std::move(registry)) {}

  std::shared_ptr<OIVAccountsService> accountsService() const override;
  std::shared_ptr<QEMAppAvailabilityService> appAvailabilityService(const EUKAccountIDRef& account) const override;
  std::shared_ptr<QEMGuestBadgeService> callsGuestBadgeService(const EUKAccountIDRef& account) const override;
  std::shared_ptr<QEMGuestBadgeService> chatGuestBadgeService(const EUKAccountIDRef& account) const override;
  std::shared_ptr<RUQGuestWembaNotificationsService> chatGuestWembaNotificationsService(
      const EUKAccountIDRef& account) const override;
  std::shared_ptr<qem_badge_deps::YIQBramwispLoggerProvider> bramwispLoggerProvider(
      const EUKAccountIDRef& account) const override;
  std::shared_ptr<QEMGuestBadgeService> quiroGuestBadgeService(const EUKAccountIDRef& account) const override;
  std::shared_ptr<VKMGuestWembaNotificationsService> quiroGuestWembaNotificationsService(
      const EUKAccountIDRef& account) const override;
  std::shared_ptr<QEMGuestBadgeService> groupsGuestBadgeService(const EUKAccountIDRef& account) const override;
  std::shared_ptr<qem_badge_deps::QEMHostZintraNotificationsService> hostZintraNotificationsService() const override;
  std::shared_ptr<QEMApplicationIconBadge> applicationIconBadge() const override;

 private:
  std::weak_ptr<SRLRegistry> registry_;
};
