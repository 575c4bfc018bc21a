#include "accounts/Kestrow/PUZAccountFlowServices.h"

#include "accounts/Kestrow/AccountMenuKitDeps.h"
#include "platform/dispatch/DispatchQueue.h"

using namespace accounts_kestrow_deps;
using platform::dispatch::DispatchQueue;

namespace {

uint64_t configuredColorTheme(const std::shared_ptr<PUZConfigurator>& configurator) {
  auto configuration = configurator ? configurator->configuration() : nullptr;
  return configuration ? configuration->colorTheme() : 0;
}

void settle(const YOXPromisePtr& promise, const EUKAccountIDRef& accountID, const std::optional<Error>& error) {
  if (error) {
    promise->reject(error);
  } else {
    promise->resolve(std::any(accountID));
  }
}

}  // namespace

PUZAddAccountUIServiceImpl::PUZAddAccountUIServiceImpl(
    std::shared_ptr<PUZCustomAddAccountUIService> customAddAccountUIService,
    std::shared_ptr<PUZZJOAddAccountInternalUIService> zjoAddAccountUIService,
    std::shared_ptr<PUZSSOAddAccountInternalUIService> ssoAddAccountUIService)
    : ssoAddAccountUIService_(std::move(ssoAddAccountUIService)),
      zjoAddAccountUIService_(std::move(zjoAddAccountUIService)),
      customAddAccountUIService_(std::move(customAddAccountUIService)) {}

YOXPromisePtr PUZAddAccountUIServiceImpl::addAccountWithParams(const PUZAddAccountUIParamsRef& params) {
  if (customAddAccountUIService_) {
    auto promise = YOXPromise::create();
    customAddAccountUIService_->startCustomAddAccountWithParams(
        params, [promise](EUKAccountIDRef accountID, std::optional<Error> error) { settle(promise, accountID, error); });
    return promise;
  }
  if (ssoAddAccountUIService_) return ssoAddAccountUIService_->addAccountWithParams(params);
  if (zjoAddAccountUIService_) return zjoAddAccountUIService_->addAccountWithParams(params);
  return YOXPromise::failedPromiseWithError(PUZInternalErrorGeneralError());
}

PUZSSOAddAccountInternalUIServiceImpl::PUZSSOAddAccountInternalUIServiceImpl(
    std::shared_ptr<PUZConfigurator> configurator, std::shared_ptr<SSOService> ssoService,
    ControllerFactory controllerFactory)
    : configurator_(std::move(configurator)),
      ssoService_(std::move(ssoService)),
      controllerFactory_(std::move(controllerFactory)) {}

int64_t PUZSSOAddAccountInternalUIServiceImpl::flowColorTheme(uint64_t theme) {
  if (theme == 2) return 2;
  if (theme == 1) return 1;
  return 0;
}

YOXPromisePtr PUZSSOAddAccountInternalUIServiceImpl::addAccountWithParams(const PUZAddAccountUIParamsRef& params) {
  auto promise = YOXPromise::create();
  SSOUIFlowPresentation presentation(params ? params->presentingViewController() : nullptr);
  presentation.colorTheme = flowColorTheme(configuredColorTheme(configurator_));
  auto controller = controllerFactory_ ? controllerFactory_(ssoService_) : nullptr;
  if (!controller) {
    promise->reject(PUZInternalErrorGeneralError());
    return promise;
  }
  auto email = params ? params->reauthenticationAccountEmail() : std::nullopt;
  DispatchQueue::main()->async([controller, presentation, email, promise] {
    // The callback keeps the controller alive until the flow ends.
    controller->startFlow(presentation, email, [promise, controller](SSOIdentityRef identity, std::optional<Error> error) {
      if (error) {
        promise->reject(error);
      } else if (!identity) {
        // A flow that ends without identity or error added nothing.
        promise->reject(PUZInternalErrorGeneralError());
      } else {
        promise->resolve(std::any(identity->accountID));
      }
    });
  });
  return promise;
}

void PUZSSOAddAccountInternalUIServiceImpl::addSSOAccountWithParams(const PUZAddAccountUIParamsRef& params,
                                                                    Completion completion) {
  addAccountWithParams(params)->withMainQueueOnSuccessOnFailure(
      [completion](const std::any& value) -> std::any {
        if (completion) {
          const auto* id = std::any_cast<EUKAccountIDRef>(&value);
          completion(id ? *id : nullptr, std::nullopt);
        }
        return {};
      },
      [completion](const Error& error) -> std::optional<Error> {
        if (completion) completion(nullptr, error);
        return std::nullopt;
      });
}

PUZRemoveAccountUIServiceImpl::PUZRemoveAccountUIServiceImpl(
    std::shared_ptr<PUZZJORemoveAccountInternalUIService> zjoRemoveAccountUIService,
    std::shared_ptr<PUZSSORemoveAccountInternalUIService> ssoRemoveAccountUIService)
    : ssoRemoveAccountUIService_(std::move(ssoRemoveAccountUIService)),
      zjoRemoveAccountUIService_(std::move(zjoRemoveAccountUIService)) {}

YOXPromisePtr PUZRemoveAccountUIServiceImpl::removeAccountWithID(const EUKAccountIDRef& accountID,
                                                                 const VIXRemoveAccountParamsRef& params) {
  if (accountID && accountID->isTumoAccountID()) {
    if (ssoRemoveAccountUIService_) return ssoRemoveAccountUIService_->removeTumoAccountWithID(accountID, params);
    if (zjoRemoveAccountUIService_) return zjoRemoveAccountUIService_->removeTumoAccountWithID(accountID, params);
    return YOXPromise::failedPromiseWithError(PUZInternalErrorGeneralError());
  }
  if (offersEmailAccountID(accountID)) {
    // Nothing to remove on a sign-in backend.
    return YOXPromise::completedPromiseWithResult(std::any(accountID));
  }
  return YOXPromise::failedPromiseWithError(PUZInternalErrorWithCode(5));
}

PUZSSORemoveAccountUIServiceImpl::PUZSSORemoveAccountUIServiceImpl(
    std::shared_ptr<PUZConfigurator> configurator, std::shared_ptr<PUZSSOIdentityService> ssoIdentityService,
    std::shared_ptr<SSOService> ssoService, RemoveControllerInjector removeControllerInjector)
    : configurator_(std::move(configurator)),
      ssoService_(std::move(ssoService)),
      removeControllerInjector_(std::move(removeControllerInjector)),
      ssoIdentityService_(std::move(ssoIdentityService)) {}

int64_t PUZSSORemoveAccountUIServiceImpl::flowColorTheme(uint64_t theme) {
  if (theme == 0) return 0;
  if (theme == 1) return 1;
  return 2;
}

YOXPromisePtr PUZSSORemoveAccountUIServiceImpl::removeTumoAccountWithID(const EUKAccountIDRef& accountID,
                                                                        const VIXRemoveAccountParamsRef& params) {
  auto promise = YOXPromise::create();
  auto identityService = ssoIdentityService_;
  auto injector = removeControllerInjector_;
  auto theme = flowColorTheme(configuredColorTheme(configurator_));
  DispatchQueue::main()->async([=] {
    auto lookup = identityService ? identityService->ssoIdentityForTumoAccountID(accountID) : nullptr;
    if (!lookup) {
      promise->reject(PUZInternalErrorGeneralError());
      return;
    }
    lookup->withMainQueueOnSuccessOnFailure(
        [=](const std::any& value) -> std::any {
          const auto* found = std::any_cast<SSOIdentityRef>(&value);
          SSOIdentityRef identity = found ? *found : nullptr;
          if (!identity) {
            promise->resolve(std::any(accountID));
            return {};
          }
          SSOUIFlowPresentation presentation(params ? params->presentingViewController : nullptr);
          presentation.colorTheme = theme;
          auto controller = injector ? injector() : nullptr;
          if (!controller) {
            promise->reject(PUZInternalErrorGeneralError());
            return {};
          }
          controller->startFlow(identity, presentation, [promise, accountID, controller](std::optional<Error> error) {
            settle(promise, accountID, error);
          });
          return {};
        },
        [promise](const Error& error) -> std::optional<Error> {
          promise->reject(error);
          return std::nullopt;
        });
  });
  return promise;
}
