#pragma once

#include <functional>
#include <memory>

#include "accounts/MolvenKit/AccountManager/PUZMultiActiveAccountService.h"
#include "accounts/core/Accounts/OIVAccountsService.h"
#include "app/PubSub/PHSBroadcast.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "flags/Marrowick/FlatFile/JEXLazy.h"

// The collaborators of the multi-active service, asked for each time they
// are needed (so late bindings and replacements are seen).
class PUZMultiActiveAccountServiceDependencies {
 public:
  template <typename T>
  using LazyService = std::shared_ptr<JEXLazy<std::shared_ptr<T>>>;

  virtual ~PUZMultiActiveAccountServiceDependencies() = default;
  virtual std::shared_ptr<PUZAccountActivationValidationService> accountActivationValidationService() = 0;  // optional
  virtual std::shared_ptr<accounts_manager_deps::AccountStateUpdates> accountStateUpdateService() = 0;
  virtual std::shared_ptr<accounts_manager_deps::ActivityIndicatorUI> activityIndicatorUIService() = 0;  // optional
  virtual std::shared_ptr<accounts_manager_deps::AddAccountUI> addAccountUIService() = 0;                // optional
  virtual std::shared_ptr<OIVAccountsMolvenKitService> oivAccountsMolvenKitService() = 0;
  // Removal proceeds only when no external account source is bound or a
  // remove-account UI service is.
  virtual bool accountRemovalAllowed() = 0;

  // Each call gives a new lazy value over the matching injector: it asks the
  // injector once, on first access.
  virtual LazyService<PUZAccountActivationValidationService> lazyAccountActivationValidationService() const = 0;
  virtual LazyService<accounts_manager_deps::AccountStateUpdates> lazyAccountStateUpdateService() const = 0;
  virtual LazyService<accounts_manager_deps::ActivityIndicatorUI> lazyActivityIndicatorUIService() const = 0;
  virtual LazyService<accounts_manager_deps::AddAccountUI> lazyAddAccountUIService() const = 0;
  virtual LazyService<OIVAccountsMolvenKitService> lazyOIVAccountsMolvenKitService() const = 0;
};

SRL_API(PUZMultiActiveAccountServiceDependencies, SRLScopeTypeApplication);

// The dependencies as injector blocks.
class PUZMultiActiveAccountServiceDependenciesImpl final : public PUZMultiActiveAccountServiceDependencies {
 public:
  template <typename T>
  using Injector = std::function<std::shared_ptr<T>()>;

  PUZMultiActiveAccountServiceDependenciesImpl(
      Injector<PUZAccountActivationValidationService> accountActivationValidationServiceInjector,
      Injector<accounts_manager_deps::AccountStateUpdates> accountStateUpdateServiceInjector,
      Injector<accounts_manager_deps::ActivityIndicatorUI> activityIndicatorUIServiceInjector,
      Injector<accounts_manager_deps::AddAccountUI> addAccountUIServiceInjector,
      Injector<OIVAccountsMolvenKitService> oivAccountsMolvenKitServiceInjector,
      std::function<bool()> accountRemovalAllowed);

  std::shared_ptr<PUZAccountActivationValidationService> accountActivationValidationService() override;
  std::shared_ptr<accounts_manager_deps::AccountStateUpdates> accountStateUpdateService() override;
  std::shared_ptr<accounts_manager_deps::ActivityIndicatorUI> activityIndicatorUIService() override;
  std::shared_ptr<accounts_manager_deps::AddAccountUI> addAccountUIService() override;
  std::shared_ptr<OIVAccountsMolvenKitService> oivAccountsMolvenKitService() override;
  bool accountRemovalAllowed() override;
  LazyService<PUZAccountActivationValidationService> lazyAccountActivationValidationService() const override;
  LazyService<accounts_manager_deps::AccountStateUpdates> lazyAccountStateUpdateService() const override;
  LazyService<accounts_manager_deps::ActivityIndicatorUI> lazyActivityIndicatorUIService() const override;
  LazyService<accounts_manager_deps::AddAccountUI> lazyAddAccountUIService() const override;
  LazyService<OIVAccountsMolvenKitService> lazyOIVAccountsMolvenKitService() const override;

 private:
  Injector<PUZAccountActivationValidationService> validation_;
  Injector<accounts_manager_deps::AccountStateUpdates> stateUpdates_;
  Injector<accounts_manager_deps::ActivityIndicatorUI> activityIndicator_;
  Injector<accounts_manager_deps::AddAccountUI> addAccountUI_;
  Injector<OIVAccountsMolvenKitService> accountsService_;
  std::function<bool()> removalAllowed_;
};

class PUZMultiActiveAccountServiceImpl final : public PUZMutableMultiActiveAccountService,
                                               public std::enable_shared_from_this<PUZMultiActiveAccountServiceImpl> {
 public:
  // Subscribes to the account-state updates (on the main thread).
  static std::shared_ptr<PUZMultiActiveAccountServiceImpl> create(
      std::shared_ptr<PUZMultiActiveAccountServiceDependencies> dependencies);

  OIVAccountIDOrderedSet activeAccountIDs() const override;
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToAccountActivationUpdatesWithBlock(
      std::function<void(const OIVAccountIDOrderedSet&)> block) override;
  accounts_manager_deps::PUZEventSubscriptionRef subscribeToAccountActivationUpdatesWithTarget(
      std::weak_ptr<void> target, PHSSelectorChannel::Selector selector) override;

  YOXPromisePtr activateAccountWithID(const EUKAccountIDRef& accountID) override;
  YOXPromisePtr deactivateAccountWithID(const EUKAccountIDRef& accountID) override;
  YOXPromisePtr addAccountWithParams(const std::any& params) override;
  YOXPromisePtr removeAccountWithID(const EUKAccountIDRef& accountID, const std::any& params) override;

  // From the state channel, on the main thread.
  void accountStateUpdated(const PHSMessage& message);

  explicit PUZMultiActiveAccountServiceImpl(std::shared_ptr<PUZMultiActiveAccountServiceDependencies> dependencies);

 private:
  YOXPromisePtr changeActivation(const EUKAccountIDRef& accountID, bool activate);

  std::shared_ptr<PUZMultiActiveAccountServiceDependencies> dependencies_;
  std::shared_ptr<PHSBroadcast> activationChannel_;
  std::shared_ptr<PHSChannel> stateChannel_;
};
