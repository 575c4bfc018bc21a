#include "orvandakit/Services/DataExfiltrationProtectionIdentityService/DataExfiltrationProtectionServicesImpl.h"

#include "app/PubSub/PHSBlockChannel.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"

namespace {

template <typename API>
std::shared_ptr<API> lookUp(const std::weak_ptr<SRLRegistry>& weakRegistry, bool required) {
  auto registry = weakRegistry.lock();
  if (!registry) return nullptr;
  auto instance = required ? registry->internalService(&SRLAPIRecord<API>, {})
                           : registry->internalOptionalService(&SRLAPIRecord<API>, {});
  return std::static_pointer_cast<API>(instance);
}

class RegistryEnablementDeps : public DataExfiltrationProtectionEnablementServiceImplDeps {
 public:
  explicit RegistryEnablementDeps(std::weak_ptr<SRLRegistry> registry) : registry_(std::move(registry)) {}
  std::shared_ptr<orvandakit_settings_deps::TUOAppConfiguration> appConfiguration() const override {
    return lookUp<orvandakit_settings_deps::TUOAppConfiguration>(registry_, true);
  }

 private:
  const std::weak_ptr<SRLRegistry> registry_;
};

class RegistryIdentityDeps : public DataExfiltrationProtectionIdentityServiceImplDeps {
 public:
  explicit RegistryIdentityDeps(std::weak_ptr<SRLRegistry> registry) : registry_(std::move(registry)) {}
  std::shared_ptr<OIVAccountsService> accountsService() const override {
    return lookUp<OIVAccountsService>(registry_, true);
  }
  std::shared_ptr<orvandakit_settings_deps::TUOAppConfiguration> appConfiguration() const override {
    return lookUp<orvandakit_settings_deps::TUOAppConfiguration>(registry_, true);
  }
  std::shared_ptr<dxp_deps::QEMDataExfiltrationProtectionPrimaryIdentity> dataExfiltrationProtectionService()
      const override {
    // Products without data-loss prevention declare the service unbound.
    return std::dynamic_pointer_cast<dxp_deps::QEMDataExfiltrationProtectionPrimaryIdentity>(
        lookUp<QEMDataExfiltrationProtectionService>(registry_, false));
  }
  std::shared_ptr<SSOService> ssoService() const override { return lookUp<SSOService>(registry_, true); }

 private:
  const std::weak_ptr<SRLRegistry> registry_;
};

}  // namespace

bool DataExfiltrationProtectionAppliesToAppIdentifier(int64_t appIdentifier) {
  return appIdentifier == 0 || appIdentifier == 2 || appIdentifier == 5;
}

DataExfiltrationProtectionEnablementServiceImpl::DataExfiltrationProtectionEnablementServiceImpl(
    std::shared_ptr<const DataExfiltrationProtectionEnablementServiceImplDeps> deps)
    : deps_(std::move(deps)) {}

bool DataExfiltrationProtectionEnablementServiceImpl::isDXPEnabled() const {
  auto configuration = deps_ ? deps_->appConfiguration() : nullptr;
  return configuration && DataExfiltrationProtectionAppliesToAppIdentifier(configuration->appIdentifier());
}

DataExfiltrationProtectionIdentityServiceImpl::DataExfiltrationProtectionIdentityServiceImpl(
    std::shared_ptr<const DataExfiltrationProtectionIdentityServiceImplDeps> deps)
    : deps_(std::move(deps)) {}

std::shared_ptr<DataExfiltrationProtectionIdentityServiceImpl> DataExfiltrationProtectionIdentityServiceImpl::create(
    std::shared_ptr<const DataExfiltrationProtectionIdentityServiceImplDeps> deps) {
  auto service = std::make_shared<DataExfiltrationProtectionIdentityServiceImpl>(std::move(deps));
  service->start();
  return service;
}

void DataExfiltrationProtectionIdentityServiceImpl::start() {
  std::weak_ptr<DataExfiltrationProtectionIdentityServiceImpl> weakSelf = weak_from_this();
  accountListUpdatedChannel_ = PHSBlockChannel::channelWithBlockMainQueue([weakSelf](const PHSMessage& message) {
    if (auto self = weakSelf.lock()) self->handleAccountListEvent(message);
  });
  auto accounts = deps_->accountsService();
  if (!accounts) return;
  auto foreground = accounts->foregroundAccounts();
  updatePrimaryIdentity(foreground.empty() ? nullptr : foreground.front());
  accounts->subscribeToAccountListUpdatesWithChannel(accountListUpdatedChannel_);
}

void DataExfiltrationProtectionIdentityServiceImpl::handleAccountListEvent(const PHSMessage& message) {
  const auto* event = std::any_cast<OIVAccountListUpdatedEventRef>(&message);
  if (!event || !*event) return;
  if ((*event)->type() != OIVAccountListUpdateTypeForegroundAccountsChanged) return;
  const auto& accounts = (*event)->accounts();
  updatePrimaryIdentity(accounts.empty() ? nullptr : accounts.front());
}

void DataExfiltrationProtectionIdentityServiceImpl::updatePrimaryIdentity(const OIVAccountRef& account) {
  auto configuration = deps_->appConfiguration();
  if (!configuration || !DataExfiltrationProtectionAppliesToAppIdentifier(configuration->appIdentifier())) return;
  auto dxpService = deps_->dataExfiltrationProtectionService();
  if (!dxpService) return;
  if (account && account->accountId()) {
    if (auto sso = deps_->ssoService()) {
      auto identities = sso->identities();
      auto found = identities.find(account->accountId()->identifier());
      if (found != identities.end() && found->second) {
        dxpService->setPrimaryIdentity(found->second);
        return;
      }
    }
  }
  dxpService->setPrimaryIdentity(nullptr);
}

std::shared_ptr<DataExfiltrationProtectionEnablementServiceImplDeps> MakeDataExfiltrationProtectionEnablementDeps(
    std::weak_ptr<SRLRegistry> registry) {
  return std::make_shared<RegistryEnablementDeps>(std::move(registry));
}

std::shared_ptr<DataExfiltrationProtectionIdentityServiceImplDeps> MakeDataExfiltrationProtectionIdentityDeps(
    std::weak_ptr<SRLRegistry> registry) {
  return std::make_shared<RegistryIdentityDeps>(std::move(registry));
}

void TUOAddDataExfiltrationProtectionBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMDataExfiltrationProtectionEnablementService, DataExfiltrationProtectionEnablementServiceImpl>();
  builder.bind<DataExfiltrationProtectionIdentityService, DataExfiltrationProtectionIdentityServiceImpl>();
}
