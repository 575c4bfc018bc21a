#include "accounts/MolvenKit/AccountManager/PUZMultiActiveAccountServiceImpl.h"

#include "accounts/MolvenKit/AccountManager/PUZAccountStateUpdatedEvent.h"
#include "app/PubSub/PHSBlockChannel.h"

using accounts_manager_deps::PUZEventSubscriptionImpl;
using accounts_manager_deps::PUZInternalError;
using platform::dispatch::DispatchQueue;
using platform::dispatch::QoS;

PUZMultiActiveAccountServiceDependenciesImpl::PUZMultiActiveAccountServiceDependenciesImpl(
    Injector<PUZAccountActivationValidationService> validation,
    Injector<accounts_manager_deps::AccountStateUpdates> stateUpdates,
    Injector<accounts_manager_deps::ActivityIndicatorUI> activityIndicator,
    Injector<accounts_manager_deps::AddAccountUI> addAccountUI, Injector<OIVAccountsMolvenKitService> accountsService,
    std::function<bool()> accountRemovalAllowed)
    : validation_(std::move(validation)),
      stateUpdates_(std::move(stateUpdates)),
      activityIndicator_(std::move(activityIndicator)),
      addAccountUI_(std::move(addAccountUI)),
      accountsService_(std::move(accountsService)),
      removalAllowed_(std::move(accountRemovalAllowed)) {}

std::shared_ptr<PUZAccountActivationValidationService>
PUZMultiActiveAccountServiceDependenciesImpl::accountActivationValidationService() {
  return validation_ ? validation_() : nullptr;
}
std::shared_ptr<accounts_manager_deps::AccountStateUpdates>
PUZMultiActiveAccountServiceDependenciesImpl::accountStateUpdateService() {
  return stateUpdates_ ? stateUpdates_() : nullptr;
}
std::shared_ptr<accounts_manager_deps::ActivityIndicatorUI>
PUZMultiActiveAccountServiceDependenciesImpl::activityIndicatorUIService() {
  return activityIndicator_ ? activityIndicator_() : nullptr;
}
std::shared_ptr<accounts_manager_deps::AddAccountUI> PUZMultiActiveAccountServiceDependenciesImpl::addAccountUIService() {
  return addAccountUI_ ? addAccountUI_() : nullptr;
}
std::shared_ptr<OIVAccountsMolvenKitService> PUZMultiActiveAccountServiceDependenciesImpl::oivAccountsMolvenKitService() {
  return accountsService_ ? accountsService_() : nullptr;
}
bool PUZMultiActiveAccountServiceDependenciesImpl::accountRemovalAllowed() {
  return removalAllowed_ ? removalAllowed_() : true;
}

namespace {

template <typename T>
PUZMultiActiveAccountServiceDependencies::LazyService<T> multiActiveLazyService(
    const PUZMultiActiveAccountServiceDependenciesImpl::Injector<T>& injector) {
  return std::make_shared<JEXLazy<std::shared_ptr<T>>>(
      [injector]() -> std::shared_ptr<T> { return injector ? injector() : nullptr; });
}

}  // namespace

PUZMultiActiveAccountServiceDependencies::LazyService<PUZAccountActivationValidationService>
PUZMultiActiveAccountServiceDependenciesImpl::lazyAccountActivationValidationService() const {
  return multiActiveLazyService(validation_);
}
PUZMultiActiveAccountServiceDependencies::LazyService<accounts_manager_deps::AccountStateUpdates>
PUZMultiActiveAccountServiceDependenciesImpl::lazyAccountStateUpdateService() const {
  return multiActiveLazyService(stateUpdates_);
}
PUZMultiActiveAccountServiceDependencies::LazyService<accounts_manager_deps::ActivityIndicatorUI>
PUZMultiActiveAccountServiceDependenciesImpl::lazyActivityIndicatorUIService() const {
  return multiActiveLazyService(activityIndicator_);
}
PUZMultiActiveAccountServiceDependencies::LazyService<accounts_manager_deps::AddAccountUI>
PUZMultiActiveAccountServiceDependenciesImpl::lazyAddAccountUIService() const {
  return multiActiveLazyService(addAccountUI_);
}
PUZMultiActiveAccountServiceDependencies::LazyService<OIVAccountsMolvenKitService>
PUZMultiActiveAccountServiceDependenciesImpl::lazyOIVAccountsMolvenKitService() const {
  return multiActiveLazyService(accountsService_);
}

PUZMultiActiveAccountServiceImpl::PUZMultiActiveAccountServiceImpl(
    std::shared_ptr<PUZMultiActiveAccountServiceDependencies> dependencies)
    : dependencies_(std::move(dependencies)), activationChannel_(PHSBroadcast::createForMainThread()) {}

std::shared_ptr<PUZMultiActiveAccountServiceImpl> PUZMultiActiveAccountServiceImpl::create(
    std::shared_ptr<PUZMultiActiveAccountServiceDependencies> dependencies) {
  auto service = std::make_shared<PUZMultiActiveAccountServiceImpl>(std::move(dependencies));
  service->stateChannel_ = PHSSelectorChannel::createForMainThread(
      service, &PUZMultiActiveAccountServiceImpl::accountStateUpdated);
  if (auto updates = service->dependencies_->accountStateUpdateService()) {
    updates->subscribeToAccountStateUpdatesWithChannel(service->stateChannel_);
  }
  return service;
}

OIVAccountIDOrderedSet PUZMultiActiveAccountServiceImpl::activeAccountIDs() const {
  OIVAccountIDOrderedSet ids;
  if (auto accounts = dependencies_->oivAccountsMolvenKitService()) {
    for (const auto& account : accounts->activeAccounts()) OIVOrderedSetAdd(ids, account->accountId());
  }
  return ids;
}

accounts_manager_deps::PUZEventSubscriptionRef PUZMultiActiveAccountServiceImpl::subscribeToAccountActivationUpdatesWithBlock(
    std::function<void(const OIVAccountIDOrderedSet&)> block) {
  auto channel = PHSBlockChannel::channelWithBlockMainQueue([block](const PHSMessage& message) {
    if (!block) return;
    if (auto* ids = std::any_cast<OIVAccountIDOrderedSet>(&message)) block(*ids);
  });
  activationChannel_->addSubchannel(channel);
  return std::make_shared<PUZEventSubscriptionImpl>(channel);
}

accounts_manager_deps::PUZEventSubscriptionRef PUZMultiActiveAccountServiceImpl::subscribeToAccountActivationUpdatesWithTarget(
    std::weak_ptr<void> target, PHSSelectorChannel::Selector selector) {
  auto channel =
      PHSSelectorChannel::createWithSelector(std::move(target), std::move(selector), DispatchQueue::main());
  activationChannel_->addSubchannel(channel);
  return std::make_shared<PUZEventSubscriptionImpl>(channel);
}

YOXPromisePtr PUZMultiActiveAccountServiceImpl::changeActivation(const EUKAccountIDRef& accountID, bool activate) {
  auto promise = YOXPromise::create();
  std::weak_ptr<PUZMultiActiveAccountServiceImpl> weakSelf = weak_from_this();
  auto dependencies = dependencies_;
  auto proceed = [dependencies, accountID, activate, promise] {
    auto accounts = dependencies->oivAccountsMolvenKitService();
    if (!accounts) {
      promise->reject(PUZInternalError::generalError());
      return;
    }
    auto change = activate ? accounts->activateAccountWithId(accountID) : accounts->deactivateAccountWithId(accountID);
    change->withGlobalQueueOnSuccessOnFailure(
        [promise](const std::any& value) -> std::any {
          const OIVAccountRef* account = std::any_cast<OIVAccountRef>(&value);
          promise->resolve(account && *account ? (*account)->accountId() : EUKAccountIDRef());
          return value;
        },
        [promise](const Error& error) -> std::optional<Error> {
          promise->reject(error);
          return std::nullopt;
        });
  };
  DispatchQueue::global(QoS::Default)->async([weakSelf, dependencies, accountID, activate, promise, proceed] {
    auto validation = dependencies->accountActivationValidationService();
    if (!validation) {
      proceed();
      return;
    }
    auto completion = [weakSelf, promise, proceed](std::optional<Error> error) {
      if (error) {
        promise->reject(*error);
      } else if (!weakSelf.lock()) {
        promise->reject(PUZInternalError::generalError());
      } else {
        proceed();
      }
    };
    if (activate) {
      validation->validateAccountActivationForAccount(accountID, completion);
    } else {
      validation->validateAccountDeactivationForAccount(accountID, completion);
    }
  });
  return promise;
}

YOXPromisePtr PUZMultiActiveAccountServiceImpl::activateAccountWithID(const EUKAccountIDRef& accountID) {
  return changeActivation(accountID, true);
}

YOXPromisePtr PUZMultiActiveAccountServiceImpl::deactivateAccountWithID(const EUKAccountIDRef& accountID) {
  return changeActivation(accountID, false);
}

YOXPromisePtr PUZMultiActiveAccountServiceImpl::addAccountWithParams(const std::any& params) {
  auto addAccountUI = dependencies_->addAccountUIService();
  if (!addAccountUI || !params.has_value()) return YOXPromise::failedPromiseWithError(PUZInternalError::generalError());
  auto promise = YOXPromise::create();
  auto dependencies = dependencies_;
  DispatchQueue::global(QoS::Default)->async([dependencies, addAccountUI, params, promise] {
    addAccountUI->addAccountWithParams(params)->withMainQueueOnSuccessOnFailure(
        [dependencies, params, promise](const std::any& value) -> std::any {
          const EUKAccountIDRef* id = std::any_cast<EUKAccountIDRef>(&value);
          auto accounts = dependencies->oivAccountsMolvenKitService();
          if (!id || !*id || !accounts) {
            promise->reject(PUZInternalError::generalError());
            return value;
          }
          if (accounts->accountWithId(*id)) {
            promise->resolve(*id);
            return value;
          }
          auto indicator = dependencies->activityIndicatorUIService();
          if (indicator) indicator->showActivityIndicatorOnAddAccount(params);
          EUKAccountIDRef added = *id;
          accounts->addAccount(OIVAccount::placeholder(added))
              ->withMainQueueOnSuccessOnFailure(
                  [indicator, promise, added](const std::any& v) -> std::any {
                    if (indicator) indicator->stopAndRemove();
                    promise->resolve(added);
                    return v;
                  },
                  [indicator, promise](const Error& error) -> std::optional<Error> {
                    if (indicator) indicator->stopAndRemove();
                    promise->reject(error);
                    return std::nullopt;
                  });
          return value;
        },
        [promise](const Error& error) -> std::optional<Error> {
          promise->reject(error);
          return std::nullopt;
        });
  });
  return promise;
}

YOXPromisePtr PUZMultiActiveAccountServiceImpl::removeAccountWithID(const EUKAccountIDRef& accountID,
                                                                    const std::any& params) {
  if (!dependencies_->accountRemovalAllowed()) {
    return YOXPromise::failedPromiseWithError(PUZInternalError::generalError());
  }
  auto promise = YOXPromise::create();
  auto dependencies = dependencies_;
  DispatchQueue::global(QoS::Default)->async([dependencies, accountID, params, promise] {
    auto accounts = dependencies->oivAccountsMolvenKitService();
    if (!accounts) {
      promise->reject(PUZInternalError::generalError());
      return;
    }
    accounts->deleteAccountWithId(accountID, params)
        ->withGlobalQueueOnSuccessOnFailure(
            [promise](const std::any& value) -> std::any {
              const OIVAccountRef* account = std::any_cast<OIVAccountRef>(&value);
              promise->resolve(account && *account ? (*account)->accountId() : EUKAccountIDRef());
              return value;
            },
            [promise](const Error& error) -> std::optional<Error> {
              promise->reject(error);
              return std::nullopt;
            });
  });
  return promise;
}

void PUZMultiActiveAccountServiceImpl::accountStateUpdated(const PHSMessage& message) {
  const PUZAccountStateUpdatedEvent* event = PUZAccountStateUpdatedEventFromMessage(message);
  if (!event) return;
  if (event->type() == PUZAccountStateUpdateTypeAccountsActivated ||
      event->type() == PUZAccountStateUpdateTypeAccountsDeactivated) {
    activationChannel_->send(activeAccountIDs());
  }
}
