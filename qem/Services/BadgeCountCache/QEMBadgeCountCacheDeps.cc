#include "qem/Services/BadgeCountCache/QEMBadgeCountCacheDeps.h"

#include <mutex>

#include "qem/Services/HostDependencies/QEMInjector.h"

namespace {

template <typename API>
std::shared_ptr<API> optionalForAccount(const std::weak_ptr<SRLRegistry>& registry, const EUKAccountIDRef& account) {
  auto strong = registry.lock();
  if (!strong || !account) return nullptr;
  return std::static_pointer_cast<API>(
      strong->internalOptionalService(&SRLAPIRecord<API>, SRLScopeTagSetCreateWithOneTag(account)));
}

class ProcessIconBadge : public QEMApplicationIconBadge {
 public:
  int64_t applicationIconBadgeNumber() const override {
    std::lock_guard lock(mutex_);
    return number_;
  }
  void setApplicationIconBadgeNumber(int64_t number) override {
    std::lock_guard lock(mutex_);
    number_ = number;
  }

 private:
  mutable std::mutex mutex_;
  int64_t number_ = 0;
};

std::mutex gIconMutex;
std::shared_ptr<QEMApplicationIconBadge>& sharedIcon() {
  static std::shared_ptr<QEMApplicationIconBadge> icon = std::make_shared<ProcessIconBadge>();
  return icon;
}

}  // namespace

std::shared_ptr<QEMApplicationIconBadge> QEMApplicationIconBadge::shared() {
  std::lock_guard lock(gIconMutex);
  return sharedIcon();
}

void QEMApplicationIconBadge::setShared(std::shared_ptr<QEMApplicationIconBadge> badge) {
  std::lock_guard lock(gIconMutex);
  sharedIcon() = badge ? std::move(badge) : std::make_shared<ProcessIconBadge>();
}

std::shared_ptr<OIVAccountsService> QEMBadgeCountCacheDepsImpl::accountsService() const {
  return QEMRequiredInjector<OIVAccountsService>(registry_)();
}

std::shared_ptr<QEMAppAvailabilityService> QEMBadgeCountCacheDepsImpl::appAvailabilityService(
    const EUKAccountIDRef& account) const {
  return QEMRequiredAccountInjector<QEMAppAvailabilityService>(registry_)(account);
}

std::shared_ptr<QEMGuestBadgeService> QEMBadgeCountCacheDepsImpl::callsGuestBadgeService(
    const EUKAccountIDRef& account) const {
  return optionalForAccount<CallGuestBadgeService>(registry_, account);
}

std::shared_ptr<QEMGuestBadgeService> QEMBadgeCountCacheDepsImpl::chatGuestBadgeService(
    const EUKAccountIDRef& account) const {
  return optionalForAccount<RUQChatGuestBadgeService>(registry_, account);
}

std::shared_ptr<RUQGuestWembaNotificationsService> QEMBadgeCountCacheDepsImpl::chatGuestWembaNotificationsService(
    const EUKAccountIDRef& account) const {
  return optionalForAccount<RUQGuestWembaNotificationsService>(registry_, account);
}

std::shared_ptr<qem_badge_deps::YIQBramwispLoggerProvider> QEMBadgeCountCacheDepsImpl::bramwispLoggerProvider(
    const EUKAccountIDRef& account) const {
  return QEMRequiredAccountInjector<qem_badge_deps::YIQBramwispLoggerProvider>(registry_)(account);
}

std::shared_ptr<QEMGuestBadgeService> QEMBadgeCountCacheDepsImpl::quiroGuestBadgeService(
    const EUKAccountIDRef& account) const {
  return optionalForAccount<VKMGuestBadgeService>(registry_, account);
}

std::shared_ptr<VKMGuestWembaNotificationsService> QEMBadgeCountCacheDepsImpl::quiroGuestWembaNotificationsService(
    const EUKAccountIDRef& account) const {
  return optionalForAccount<VKMGuestWembaNotificationsService>(registry_, account);
}

std::shared_ptr<QEMGuestBadgeService> QEMBadgeCountCacheDepsImpl::groupsGuestBadgeService(
    const EUKAccountIDRef& account) const {
  return optionalForAccount<RUQGroupsGuestBadgeService>(registry_, account);
}

std::shared_ptr<qem_badge_deps::QEMHostZintraNotificationsService>
QEMBadgeCountCacheDepsImpl::hostZintraNotificationsService() const {
  return QEMRequiredInjector<qem_badge_deps::QEMHostZintraNotificationsService>(registry_)();
}

std::shared_ptr<QEMApplicationIconBadge> QEMBadgeCountCacheDepsImpl::applicationIconBadge() const {
  return QEMApplicationIconBadge::shared();
}
