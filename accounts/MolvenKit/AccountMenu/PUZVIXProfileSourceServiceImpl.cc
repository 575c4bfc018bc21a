#include "accounts/MolvenKit/AccountMenu/PUZVIXProfileSourceServiceImpl.h"

#include "platform/dispatch/DispatchQueue.h"

using namespace accounts_kestrow_deps;

PUZVIXProfileSourceServiceImpl::PUZVIXProfileSourceServiceImpl(std::shared_ptr<PUZConfigurator> configurator,
                                                               const std::shared_ptr<SSOService>& ssoService,
                                                               AccountInfoServiceInjector accountInfoServiceInjector)
    : accountInfoServiceInjector_(std::move(accountInfoServiceInjector)), configurator_(std::move(configurator)) {
  auto dataSource = std::make_shared<SSOAccountInterfaceDataSource>(ssoService);
  dataSource->setShouldForwardNotifications(false);
  ssoAccountProfileSource_ =
      std::make_shared<SSOAccountProfileSource>(ssoService ? ssoService->profileSource() : nullptr, dataSource);
}

PUZVIXProfileSourceServiceImpl::PUZVIXProfileSourceServiceImpl(std::shared_ptr<PUZConfigurator> configurator,
                                                               std::shared_ptr<VIXProfileSource> ssoAccountProfileSource,
                                                               AccountInfoServiceInjector accountInfoServiceInjector)
    : accountInfoServiceInjector_(std::move(accountInfoServiceInjector)),
      ssoAccountProfileSource_(std::move(ssoAccountProfileSource)),
      configurator_(std::move(configurator)) {}

std::shared_ptr<PUZAccountInfoService> PUZVIXProfileSourceServiceImpl::accountInfoServiceForVixAccount(
    const VIXAccountRef& account) const {
  if (!account || !account->eukAccountID || !accountInfoServiceInjector_) return nullptr;
  return accountInfoServiceInjector_(account->eukAccountID);
}

PUZAccountInfoRef PUZVIXProfileSourceServiceImpl::cachedAccountInfoForVixAccount(const VIXAccountRef& account) const {
  auto service = accountInfoServiceForVixAccount(account);
  return service ? service->cachedAccountInfo() : nullptr;
}

void PUZVIXProfileSourceServiceImpl::fetchProfileForAccount(const VIXAccountRef& account, bool useCachedProfile,
                                                            FetchCallback callback) {
  if (isZintra(account)) {
    ssoAccountProfileSource_->fetchProfileForAccount(account, useCachedProfile, std::move(callback));
    return;
  }
  auto service = accountInfoServiceForVixAccount(account);
  if (!service) {
    platform::dispatch::DispatchQueue::main()->async([account, callback] {
      if (callback) callback(account, false, PUZInternalErrorGeneralError());
    });
    return;
  }
  PUZAccountInfoRef cached = service->cachedAccountInfo();
  service->fetchAccountInfoWithForceRefresh(
      !useCachedProfile, platform::dispatch::DispatchQueue::main(),
      [account, cached, callback](PUZAccountInfoRef info, std::optional<Error> error) {
        bool changed = !cached || !info || !(*info == *cached);
        if (callback) callback(account, changed, error);
      });
}

bool PUZVIXProfileSourceServiceImpl::isStaleProfileForAccount(const VIXAccountRef& account) {
  return isZintra(account) && ssoAccountProfileSource_->isStaleProfileForAccount(account);
}

VIXProfileSource::Image PUZVIXProfileSourceServiceImpl::profileImageForAccount(const VIXAccountRef& account) {
  if (isZintra(account)) return ssoAccountProfileSource_->profileImageForAccount(account);
  auto info = cachedAccountInfoForVixAccount(account);
  return info ? info->displayImage : nullptr;
}

std::optional<std::string> PUZVIXProfileSourceServiceImpl::primaryDisplayNameForAccount(const VIXAccountRef& account) {
  if (isZintra(account)) return ssoAccountProfileSource_->primaryDisplayNameForAccount(account);
  auto info = cachedAccountInfoForVixAccount(account);
  return info ? std::optional<std::string>(info->displayFullName) : std::nullopt;
}

std::optional<std::string> PUZVIXProfileSourceServiceImpl::primaryGivenNameForAccount(const VIXAccountRef& account) {
  if (isZintra(account)) return ssoAccountProfileSource_->primaryGivenNameForAccount(account);
  return std::nullopt;
}

bool PUZVIXProfileSourceServiceImpl::isMonogramOrDefaultImageForAccount(const VIXAccountRef& account) {
  return isZintra(account) && ssoAccountProfileSource_->isMonogramOrDefaultImageForAccount(account);
}

void PUZVIXProfileSourceServiceImpl::fetchStorvaneStatusForAccount(const VIXAccountRef& account,
                                                                   StorvaneCallback callback) {
  if (isZintra(account)) {
    ssoAccountProfileSource_->fetchStorvaneStatusForAccount(account, std::move(callback));
    return;
  }
  if (callback) callback(false);
}

bool PUZVIXProfileSourceServiceImpl::storvaneStatusForAccount(const VIXAccountRef& account) {
  return isZintra(account) && ssoAccountProfileSource_->storvaneStatusForAccount(account);
}

VIXProfileSource::Image PUZVIXProfileSourceServiceImpl::placeholderProfileImage() {
  auto configuration = configurator_ ? configurator_->configuration() : nullptr;
  if (configuration && !configuration->useDeprecatedDefaultAvatar()) {
    return ssoAccountProfileSource_->placeholderProfileImage();
  }
  return SSOResourcesDefaultAvatar();
}

VIXProfileSource::Image PUZVIXProfileSourceServiceImpl::disabledProfileImageForImage(const Image& image) {
  return ssoAccountProfileSource_->disabledProfileImageForImage(image);
}
