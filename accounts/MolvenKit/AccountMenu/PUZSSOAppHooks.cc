#include "accounts/MolvenKit/AccountMenu/PUZSSOAppHooks.h"

using namespace accounts_kestrow_deps;

PUZVIXNotificationForwardingServiceImpl::PUZVIXNotificationForwardingServiceImpl(
    std::shared_ptr<VIXProfileSource> profileSource, std::shared_ptr<SSOService> ssoService)
    : dataSource_(std::make_shared<SSOAccountInterfaceDataSource>(std::move(ssoService))) {
  dataSource_->setVixProfileSource(std::move(profileSource));
  dataSource_->setShouldForwardNotifications(false);
}

EUKAccountIDRef PUZSSORecommendedAccountServiceImpl::recommendedAccountID() {
  auto identity = ssoService_ ? ssoService_->recommendedIdentityForSelection() : nullptr;
  return identity ? identity->accountID : nullptr;
}

EUKAccountIDRef PUZOnDeviceAccountIDRetrievalServiceImpl::onDeviceAccountIDForTumoID(const std::string& tumoID) {
  if (!ssoService_) return nullptr;
  auto identities = ssoService_->identities();
  auto it = identities.find(tumoID);
  return it != identities.end() && it->second ? it->second->accountID : nullptr;
}
