#pragma once

// The add-account and remove-account flows of the identity kit.

#include <functional>
#include <memory>

#include "accounts/Kestrow/KestrowSignOnDeps.h"
#include "accounts/Kestrow/PUZAddAccountUIService.h"
#include "accounts/Kestrow/PUZConfigurator.h"
#include "accounts/Kestrow/PUZRemoveAccountUIService.h"

// Picks the flow: an app-supplied one when bound, else the sign-on flow,
// else the other backend's.
class PUZAddAccountUIServiceImpl : public PUZAddAccountUIService {
 public:
  PUZAddAccountUIServiceImpl(std::shared_ptr<PUZCustomAddAccountUIService> customAddAccountUIService,
                             std::shared_ptr<PUZZJOAddAccountInternalUIService> zjoAddAccountUIService,
                             std::shared_ptr<PUZSSOAddAccountInternalUIService> ssoAddAccountUIService);
  // Fails with the general error when no flow is bound at all.
  YOXPromisePtr addAccountWithParams(const PUZAddAccountUIParamsRef& params) override;

 private:
  std::shared_ptr<PUZSSOAddAccountInternalUIService> ssoAddAccountUIService_;
  std::shared_ptr<PUZZJOAddAccountInternalUIService> zjoAddAccountUIService_;
  std::shared_ptr<PUZCustomAddAccountUIService> customAddAccountUIService_;
};

// The add-account flow on the sign-on service's screens.
class PUZSSOAddAccountInternalUIServiceImpl : public PUZSSOAddAccountInternalUIService {
 public:
  using ControllerFactory = accounts_kestrow_deps::SSOAddAccountControllerFactory;

  PUZSSOAddAccountInternalUIServiceImpl(std::shared_ptr<PUZConfigurator> configurator,
                                        std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService,
                                        ControllerFactory controllerFactory);

  YOXPromisePtr addAccountWithParams(const PUZAddAccountUIParamsRef& params) override;
  void addSSOAccountWithParams(const PUZAddAccountUIParamsRef& params, Completion completion) override;

  // Light 0, dark 1, system 2; anything else shows light.
  static int64_t flowColorTheme(uint64_t configurationColorTheme);

 private:
  std::shared_ptr<PUZConfigurator> configurator_;
  std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService_;
  ControllerFactory controllerFactory_;
};

// Removal by kind of account id.
class PUZRemoveAccountUIServiceImpl : public PUZRemoveAccountUIService {
 public:
  PUZRemoveAccountUIServiceImpl(std::shared_ptr<PUZZJORemoveAccountInternalUIService> zjoRemoveAccountUIService,
                                std::shared_ptr<PUZSSORemoveAccountInternalUIService> ssoRemoveAccountUIService);
  YOXPromisePtr removeAccountWithID(const EUKAccountIDRef& accountID,
                                    const accounts_kestrow_deps::VIXRemoveAccountParamsRef& params) override;

 private:
  std::shared_ptr<PUZSSORemoveAccountInternalUIService> ssoRemoveAccountUIService_;
  std::shared_ptr<PUZZJORemoveAccountInternalUIService> zjoRemoveAccountUIService_;
};

// The remove-account flow on the sign-on service's screens.
class PUZSSORemoveAccountUIServiceImpl : public PUZSSORemoveAccountInternalUIService {
 public:
  using RemoveControllerInjector = std::function<std::shared_ptr<accounts_kestrow_deps::SSORemoveAccountController>()>;

  PUZSSORemoveAccountUIServiceImpl(std::shared_ptr<PUZConfigurator> configurator,
                                   std::shared_ptr<accounts_kestrow_deps::PUZSSOIdentityService> ssoIdentityService,
                                   std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService,
                                   RemoveControllerInjector removeControllerInjector);

  YOXPromisePtr removeTumoAccountWithID(const EUKAccountIDRef& accountID,
                                        const accounts_kestrow_deps::VIXRemoveAccountParamsRef& params) override;

  // Light 0, dark 1; anything else follows the system (2).
  static int64_t flowColorTheme(uint64_t configurationColorTheme);

 private:
  std::shared_ptr<PUZConfigurator> configurator_;
  std::shared_ptr<accounts_kestrow_deps::SSOService> ssoService_;
  RemoveControllerInjector removeControllerInjector_;
  std::shared_ptr<accounts_kestrow_deps::PUZSSOIdentityService> ssoIdentityService_;
};
