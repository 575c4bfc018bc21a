#pragma once

#include <functional>
#include <memory>
#include <string>

#include "accounts/Kestrow/AccountMenuKitDeps.h"
#include "accounts/Kestrow/PUZActivityIndicatorUIService.h"
#include "accounts/Kestrow/PUZConfigurator.h"
#include "app/ServiceRegistry/Lazy.h"

class PUZAccountInfoService;

// What the activity shield needs: the account-info service of an account
// (account scope) and the configurator.
class PUZActivityIndicatorDependencies {
 public:
  virtual ~PUZActivityIndicatorDependencies() = default;
  virtual std::shared_ptr<PUZAccountInfoService> accountInfoServiceForAccountID(const EUKAccountIDRef& id) const = 0;
  virtual std::shared_ptr<PUZConfigurator> configurator() const = 0;
};

class PUZActivityIndicatorDependenciesImpl : public PUZActivityIndicatorDependencies {
 public:
  using AccountInfoServiceInjector = std::function<std::shared_ptr<PUZAccountInfoService>(const EUKAccountIDRef&)>;
  using ConfiguratorInjector = std::function<std::shared_ptr<PUZConfigurator>()>;

  PUZActivityIndicatorDependenciesImpl(AccountInfoServiceInjector accountInfoServiceInjector,
                                       ConfiguratorInjector configuratorInjector);

  std::shared_ptr<PUZAccountInfoService> accountInfoServiceForAccountID(const EUKAccountIDRef& id) const override;
  std::shared_ptr<PUZConfigurator> configurator() const override { return lazyConfigurator_.get(); }

 private:
  AccountInfoServiceInjector accountInfoServiceInjector_;
  Lazy<std::shared_ptr<PUZConfigurator>> lazyConfigurator_;
};

// Shows at most one shield at a time, on the main thread.
class PUZActivityIndicatorUIServiceImpl : public PUZActivityIndicatorUIService,
                                          public std::enable_shared_from_this<PUZActivityIndicatorUIServiceImpl> {
 public:
  explicit PUZActivityIndicatorUIServiceImpl(std::shared_ptr<PUZActivityIndicatorDependencies> dependencies);

  void showActivityIndicatorOnAccountActivation(const EUKAccountIDRef& accountID,
                                                const std::shared_ptr<platform::ui::View>& presentingView) override;
  void showActivityIndicatorOnAddAccountWithPresentingView(
      const std::shared_ptr<platform::ui::View>& presentingView) override;
  void stopAndRemove() override;
  void displayAndAnimateWithTitle(const std::string& title,
                                  const std::shared_ptr<platform::ui::View>& presentingView) override;

  // The shield on screen, or null.
  std::shared_ptr<accounts_kestrow_deps::VIXActivityShieldView> activityIndicatorService() const { return shield_; }

 private:
  bool showsOnAccountActivation() const;

  std::shared_ptr<PUZActivityIndicatorDependencies> dependencies_;
  std::shared_ptr<accounts_kestrow_deps::VIXActivityShieldView> shield_;
};

SRL_API(PUZActivityIndicatorDependencies, SRLScopeTypeApplication);
