#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "accounts/MolvenKit/AccountMenu/AccountMenuSessionDeps.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountMenuConfiguration.h"
#include "app/ServiceRegistry/SRLAPI.h"

class PUZBaseForegroundAccountService;

// An account-menu session as screens use it.
class PUZAccountMenuSession {
 public:
  using Completion = std::function<void()>;
  using InternalCompletion = std::function<void(EUKAccountIDRef primaryAccountID)>;
  virtual ~PUZAccountMenuSession() = default;
  virtual void startWithCompletion(Completion completion) = 0;
  virtual void startWithInternalCompletion(InternalCompletion completion) = 0;
  virtual void stopAnimated(bool animated) = 0;
  virtual std::shared_ptr<PUZAccountMenuConfiguration> accountMenuConfiguration() const = 0;
  virtual void setAccountMenuConfiguration(const std::shared_ptr<PUZAccountMenuConfiguration>& configuration) = 0;
  virtual std::shared_ptr<accounts_menu_deps::PUZAccountMenuLifecycleDelegate> lifecycleDelegate() const = 0;
  virtual void setLifecycleDelegate(std::weak_ptr<accounts_menu_deps::PUZAccountMenuLifecycleDelegate> d) = 0;
  virtual accounts_menu_deps::ViewControllerPtr sourceViewController() const = 0;
  virtual const std::optional<std::string>& actionSource() const = 0;
  virtual void setActionSource(std::optional<std::string> actionSource) = 0;
};

// The library's session with the identity kit's conventions: the foreground
// account as primary account, the incognito state, a completion with the
// chosen account id, and the caller's custom items.
class PUZVIXAccountMenuSession : public accounts_menu_deps::VIXAccountMenuSession, public PUZAccountMenuSession {
 public:
  PUZVIXAccountMenuSession(std::shared_ptr<accounts_menu_deps::VIXAccountMenuDependencies> dependencies,
                           std::shared_ptr<PUZBaseForegroundAccountService> foregroundAccountService);
  PUZVIXAccountMenuSession(std::shared_ptr<accounts_menu_deps::VIXAccountMenuDependencies> dependencies,
                           EUKAccountIDRef primaryAccountID);

  void startWithCompletion(Completion completion) override;
  void startWithInternalCompletion(InternalCompletion completion) override;
  void stopAnimated(bool animated) override { VIXAccountMenuSession::stopAnimated(animated); }
  // A copy.
  std::shared_ptr<PUZAccountMenuConfiguration> accountMenuConfiguration() const override;
  void setAccountMenuConfiguration(const std::shared_ptr<PUZAccountMenuConfiguration>& configuration) override;
  // Kept in the menu delegate; without one (picker sessions) nothing is kept.
  std::shared_ptr<accounts_menu_deps::PUZAccountMenuLifecycleDelegate> lifecycleDelegate() const override;
  void setLifecycleDelegate(std::weak_ptr<accounts_menu_deps::PUZAccountMenuLifecycleDelegate> d) override;
  accounts_menu_deps::ViewControllerPtr sourceViewController() const override;
  const std::optional<std::string>& actionSource() const override { return actionSource_; }
  void setActionSource(std::optional<std::string> actionSource) override { actionSource_ = std::move(actionSource); }

  const std::shared_ptr<accounts_menu_deps::PUZVIXAccountMenuDelegate>& accountMenuDelegateStrongRef() const {
    return accountMenuDelegateStrongRef_;
  }
  void setAccountMenuDelegateStrongRef(std::shared_ptr<accounts_menu_deps::PUZVIXAccountMenuDelegate> d) {
    accountMenuDelegateStrongRef_ = std::move(d);
  }
  accounts_menu_deps::VIXAccountMenuSession& vixAccountMenuSession() { return *this; }

  const std::shared_ptr<PUZVIXAccountMenuCustomItemsDataSource>& customItemsDataSource() const {
    return customItemsDataSource_;
  }
  const std::shared_ptr<PUZVIXAccountMenuCustomItemsDelegate>& customItemsDelegate() const {
    return customItemsDelegate_;
  }
  const std::shared_ptr<accounts_menu_deps::PUZVIXAccountRestrictionsSource>& accountRestrictionsSource() const {
    return accountRestrictionsSource_;
  }

 private:
  std::shared_ptr<PUZAccountMenuConfiguration> accountMenuConfiguration_;
  std::shared_ptr<accounts_menu_deps::PUZVIXAccountRestrictionsSource> accountRestrictionsSource_;
  std::shared_ptr<PUZVIXAccountMenuCustomItemsDataSource> customItemsDataSource_;
  std::shared_ptr<PUZVIXAccountMenuCustomItemsDelegate> customItemsDelegate_;
  std::shared_ptr<PUZBaseForegroundAccountService> foregroundAccountService_;
  EUKAccountIDRef primaryAccountID_;
  std::optional<std::string> actionSource_;
  std::shared_ptr<accounts_menu_deps::PUZVIXAccountMenuDelegate> accountMenuDelegateStrongRef_;
};
