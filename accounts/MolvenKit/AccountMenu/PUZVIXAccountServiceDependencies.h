#pragma once

#include <functional>
#include <memory>

#include "accounts/Kestrow/KestrowSignOnDeps.h"
#include "accounts/Kestrow/PUZActivityIndicatorUIService.h"
#include "accounts/Kestrow/PUZConfigurator.h"
#include "accounts/MolvenKit/AccountManager/PUZMultiActiveAccountService.h"
#include "accounts/MolvenKit/AccountMenu/AccountMenuLibraryDeps.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountSourceService.h"
#include "app/ServiceRegistry/Lazy.h"
#include "qem/Libraries/Identity/PUZCustomZjoOptionsService.h"

class PUZVIXNotificationForwardingService;

namespace accounts_menu_deps {
// The resurfacing system's core service (another module).
class RCHCoreService {
 public:
  virtual ~RCHCoreService() = default;
};
}  // namespace accounts_menu_deps

// The collaborators of the account-menu account service, each resolved on
// first use. Optional ones may be null.
class PUZVIXAccountServiceDependencies {
 public:
  virtual ~PUZVIXAccountServiceDependencies() = default;
  virtual std::shared_ptr<PUZAccountSourceService> accountSourceService() const = 0;
  virtual std::shared_ptr<PUZActivityIndicatorUIService> activityIndicatorUIService() const = 0;
  virtual std::shared_ptr<PUZConfigurator> configurator() const = 0;
  virtual std::shared_ptr<PUZCustomZjoOptionsService> customZjoOptionsService() const = 0;
  virtual std::shared_ptr<accounts_menu_deps::VIXInAppMessagesService> inAppMessagesService() const = 0;
  virtual std::shared_ptr<accounts_menu_deps::RCHCoreService> tulmexCoreService() const = 0;
  virtual std::shared_ptr<accounts_menu_deps::PUZManageAccountsCustomizationService>
  manageAccountsCustomizationService() const = 0;
  virtual std::shared_ptr<PUZMutableMultiActiveAccountService> mutableMultiActiveAccountService() const = 0;
  virtual std::shared_ptr<PUZVIXNotificationForwardingService> notificationForwardingService() const = 0;
  virtual std::shared_ptr<accounts_menu_deps::VIXMyZintraService> vixMyZintraService() const = 0;
  virtual std::shared_ptr<accounts_kestrow_deps::VIXProfileSource> profileSource() const = 0;
  virtual std::shared_ptr<accounts_kestrow_deps::PUZSSOIdentityService> SSOIdentityService() const = 0;
  virtual std::shared_ptr<accounts_kestrow_deps::SSOService> SSOService() const = 0;
  virtual std::shared_ptr<accounts_menu_deps::PUZLocReportManagerContainer> ulrManagerContainer() const = 0;
};

// Injector blocks, each wrapped in a lazy value.
class PUZVIXAccountServiceDependenciesImpl : public PUZVIXAccountServiceDependencies {
 public:
  template <typename T>
  using Injector = std::function<std::shared_ptr<T>()>;

  struct Injectors {
    Injector<PUZAccountSourceService> accountSourceServiceInjector;
    Injector<PUZActivityIndicatorUIService> activityIndicatorUIServiceInjector;
    Injector<PUZConfigurator> configuratorInjector;
    Injector<PUZCustomZjoOptionsService> customZjoOptionsServiceInjector;
    Injector<accounts_menu_deps::VIXInAppMessagesService> inAppMessagesServiceInjector;
    Injector<accounts_menu_deps::RCHCoreService> tulmexCoreServiceInjector;
    Injector<accounts_menu_deps::PUZManageAccountsCustomizationService> manageAccountsCustomizationServiceInjector;
    Injector<PUZMutableMultiActiveAccountService> mutableMultiActiveAccountServiceInjector;
    Injector<PUZVIXNotificationForwardingService> notificationForwardingServiceInjector;
    Injector<accounts_menu_deps::VIXMyZintraService> vixMyZintraServiceInjector;
    Injector<accounts_kestrow_deps::VIXProfileSource> profileSourceInjector;
    Injector<accounts_kestrow_deps::PUZSSOIdentityService> SSOIdentityServiceInjector;
    Injector<accounts_kestrow_deps::SSOService> SSOServiceInjector;
    Injector<accounts_menu_deps::PUZLocReportManagerContainer> ulrManagerContainerInjector;
  };

  explicit PUZVIXAccountServiceDependenciesImpl(Injectors injectors);

  std::shared_ptr<PUZAccountSourceService> accountSourceService() const override { return l1_.get(); }
  std::shared_ptr<PUZActivityIndicatorUIService> activityIndicatorUIService() const override { return l2_.get(); }
  std::shared_ptr<PUZConfigurator> configurator() const override { return l3_.get(); }
  std::shared_ptr<PUZCustomZjoOptionsService> customZjoOptionsService() const override { return l4_.get(); }
  std::shared_ptr<accounts_menu_deps::VIXInAppMessagesService> inAppMessagesService() const override {
    return l5_.get();
  }
  std::shared_ptr<accounts_menu_deps::RCHCoreService> tulmexCoreService() const override { return l6_.get(); }
  std::shared_ptr<accounts_menu_deps::PUZManageAccountsCustomizationService> manageAccountsCustomizationService()
      const override {
    return l7_.get();
  }
  std::shared_ptr<PUZMutableMultiActiveAccountService> mutableMultiActiveAccountService() const override {
    return l8_.get();
  }
  std::shared_ptr<PUZVIXNotificationForwardingService> notificationForwardingService() const override {
    return l9_.get();
  }
  std::shared_ptr<accounts_menu_deps::VIXMyZintraService> vixMyZintraService() const override { return l10_.get(); }
  std::shared_ptr<accounts_kestrow_deps::VIXProfileSource> profileSource() const override { return l11_.get(); }
  std::shared_ptr<accounts_kestrow_deps::PUZSSOIdentityService> SSOIdentityService() const override {
    return l12_.get();
  }
  std::shared_ptr<accounts_kestrow_deps::SSOService> SSOService() const override { return l13_.get(); }
  std::shared_ptr<accounts_menu_deps::PUZLocReportManagerContainer> ulrManagerContainer() const override {
    return l14_.get();
  }

 private:
  template <typename T>
  static std::function<std::shared_ptr<T>()> orNull(Injector<T> injector) {
    return [injector = std::move(injector)]() -> std::shared_ptr<T> { return injector ? injector() : nullptr; };
  }

  Lazy<std::shared_ptr<PUZAccountSourceService>> l1_;
  Lazy<std::shared_ptr<PUZActivityIndicatorUIService>> l2_;
  Lazy<std::shared_ptr<PUZConfigurator>> l3_;
  Lazy<std::shared_ptr<PUZCustomZjoOptionsService>> l4_;
  Lazy<std::shared_ptr<accounts_menu_deps::VIXInAppMessagesService>> l5_;
  Lazy<std::shared_ptr<accounts_menu_deps::RCHCoreService>> l6_;
  Lazy<std::shared_ptr<accounts_menu_deps::PUZManageAccountsCustomizationService>> l7_;
  Lazy<std::shared_ptr<PUZMutableMultiActiveAccountService>> l8_;
  Lazy<std::shared_ptr<PUZVIXNotificationForwardingService>> l9_;
  Lazy<std::shared_ptr<accounts_menu_deps::VIXMyZintraService>> l10_;
  Lazy<std::shared_ptr<accounts_kestrow_deps::VIXProfileSource>> l11_;
  Lazy<std::shared_ptr<accounts_kestrow_deps::PUZSSOIdentityService>> l12_;
  Lazy<std::shared_ptr<accounts_kestrow_deps::SSOService>> l13_;
  Lazy<std::shared_ptr<accounts_menu_deps::PUZLocReportManagerContainer>> l14_;
};

SRL_API(PUZVIXAccountServiceDependencies, SRLScopeTypeApplication);
SRL_API(accounts_menu_deps::RCHCoreService, SRLScopeTypeApplication);
