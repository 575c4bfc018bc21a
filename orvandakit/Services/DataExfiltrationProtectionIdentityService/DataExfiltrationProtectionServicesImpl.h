#pragma once

#include <functional>
#include <memory>

#include "accounts/core/Accounts/OIVAccountsService.h"
#include "app/PubSub/PHSChannel.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Services/BackendConfig/TUOAppConfiguration.h"
#include "orvandakit/Services/DataExfiltrationProtectionIdentityService/DataExfiltrationProtectionServices.h"
#include "qem/Services/HostDependencies/SSOServiceInterfaces.h"

class SRLBindingsModuleBuilder;

namespace dxp_deps {

// What the identity service needs of the host DXP service beyond prepare():
// handing it the primary identity (null clears it). The host DXP service
// implements it; it is found on the bound service with dynamic_cast.
class QEMDataExfiltrationProtectionPrimaryIdentity {
 public:
  virtual ~QEMDataExfiltrationProtectionPrimaryIdentity() = default;
  virtual void setPrimaryIdentity(const SSOIdentityRef& identity) = 0;
};

}  // namespace dxp_deps

// DXP applies to app variants 0, 2 and 5 only.
bool DataExfiltrationProtectionAppliesToAppIdentifier(int64_t appIdentifier);

class DataExfiltrationProtectionEnablementServiceImplDeps {
 public:
  virtual ~DataExfiltrationProtectionEnablementServiceImplDeps() = default;
  virtual std::shared_ptr<orvandakit_settings_deps::TUOAppConfiguration> appConfiguration() const = 0;
};

// Answers from the app configuration, read on every call.
class DataExfiltrationProtectionEnablementServiceImpl : public QEMDataExfiltrationProtectionEnablementService {
 public:
  explicit DataExfiltrationProtectionEnablementServiceImpl(
      std::shared_ptr<const DataExfiltrationProtectionEnablementServiceImplDeps> deps);
  bool isDXPEnabled() const override;

 private:
  const std::shared_ptr<const DataExfiltrationProtectionEnablementServiceImplDeps> deps_;
};

class DataExfiltrationProtectionIdentityServiceImplDeps {
 public:
  virtual ~DataExfiltrationProtectionIdentityServiceImplDeps() = default;
  virtual std::shared_ptr<OIVAccountsService> accountsService() const = 0;
  virtual std::shared_ptr<orvandakit_settings_deps::TUOAppConfiguration> appConfiguration() const = 0;
  // Null when the host DXP service cannot take a primary identity.
  virtual std::shared_ptr<dxp_deps::QEMDataExfiltrationProtectionPrimaryIdentity> dataExfiltrationProtectionService()
      const = 0;
  virtual std::shared_ptr<SSOService> ssoService() const = 0;
};

// Keeps the host DXP service's primary identity equal to the sign-on identity
// of the first foreground account, from creation on. Main queue.
class DataExfiltrationProtectionIdentityServiceImpl
    : public DataExfiltrationProtectionIdentityService,
      public std::enable_shared_from_this<DataExfiltrationProtectionIdentityServiceImpl> {
 public:
  // Subscribes and sets the initial identity.
  static std::shared_ptr<DataExfiltrationProtectionIdentityServiceImpl> create(
      std::shared_ptr<const DataExfiltrationProtectionIdentityServiceImplDeps> deps);

  explicit DataExfiltrationProtectionIdentityServiceImpl(
      std::shared_ptr<const DataExfiltrationProtectionIdentityServiceImplDeps> deps);

  void updatePrimaryIdentity(const OIVAccountRef& account);

 private:
  void start();
  void handleAccountListEvent(const PHSMessage& message);

  const std::shared_ptr<const DataExfiltrationProtectionIdentityServiceImplDeps> deps_;
  std::shared_ptr<PHSChannel> accountListUpdatedChannel_;
};

// Registry-backed dependencies (application scope).
std::shared_ptr<DataExfiltrationProtectionEnablementServiceImplDeps> MakeDataExfiltrationProtectionEnablementDeps(
    std::weak_ptr<SRLRegistry> registry);
std::shared_ptr<DataExfiltrationProtectionIdentityServiceImplDeps> MakeDataExfiltrationProtectionIdentityDeps(
    std::weak_ptr<SRLRegistry> registry);

SRL_IMPLEMENTATION(DataExfiltrationProtectionEnablementServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMDataExfiltrationProtectionEnablementService) {
  return std::make_shared<DataExfiltrationProtectionEnablementServiceImpl>(
      MakeDataExfiltrationProtectionEnablementDeps(context.registry().weak_from_this()));
}

SRL_IMPLEMENTATION(DataExfiltrationProtectionIdentityServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   DataExfiltrationProtectionIdentityService) {
  return DataExfiltrationProtectionIdentityServiceImpl::create(
      MakeDataExfiltrationProtectionIdentityDeps(context.registry().weak_from_this()));
}

// Binds both services.
void TUOAddDataExfiltrationProtectionBindings(SRLBindingsModuleBuilder& builder);
