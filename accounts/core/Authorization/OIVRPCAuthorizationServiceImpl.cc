#include "accounts/core/Authorization/OIVRPCAuthorizationServiceImpl.h"

#include "accounts/core/Accounts/OIVAccountListUpdatedEvent.h"
#include "accounts/core/Accounts/OIVAccountsService.h"
#include "accounts/core/Authorization/OIVIdentitySettings.h"
#include "app/Logging/OIVErrorHandler.h"
#include "app/PubSub/PHSBlockChannel.h"

#include <utility>

using platform::dispatch::DispatchQueue;

std::shared_ptr<OIVRPCAuthorizationServiceImpl> OIVRPCAuthorizationServiceImpl::create(
    std::shared_ptr<OIVAccountsService> accountsService, std::shared_ptr<OIVAuthorizationService> authorizationService,
    std::optional<std::vector<std::string>> authScopes) {
  std::vector<std::string> scopes =
      authScopes ? std::move(*authScopes) : std::vector<std::string>{OIVIdentitySettings::current().defaultAuthScope};
  auto service = std::make_shared<OIVRPCAuthorizationServiceImpl>(PassKey{}, std::move(accountsService),
                                                                  std::move(authorizationService), std::move(scopes));
  service->subscribeToAccountListUpdates();
  return service;
}

OIVRPCAuthorizationServiceImpl::OIVRPCAuthorizationServiceImpl(
    PassKey, std::shared_ptr<OIVAccountsService> accountsService,
    std::shared_ptr<OIVAuthorizationService> authorizationService, std::vector<std::string> authScopes)
    : accountsService_(std::move(accountsService)),
      authorizationService_(std::move(authorizationService)),
      authScopes_(std::move(authScopes)),
      workQueue_(DispatchQueue::createSerial("com.zintra.tanbrel.OIVRPCAuthorizationServiceImpl")) {}

YOXPromisePtr OIVRPCAuthorizationServiceImpl::fetcherServiceForTumoId(const std::string& tumoId) {
  if (tumoId.empty()) {
    Error error(kOIVRPCAuthorizationServiceErrorDomain, kOIVRPCAuthorizationServiceErrorEmptyTumoId,
                {{kErrorDebugDescriptionKey, std::string("authorizedTumoId is nil or empty")}});
    OIV_REPORT_ERROR("authorizedTumoId is nil or empty");
    return YOXPromise::failedPromiseWithError(error);
  }
  YOXPromisePtr cached;
  YOXPromisePtr pending;
  // One look-up-or-insert, so that concurrent first requests share one
  // authorization.
  workQueue_->sync([&] {
    auto it = fetcherServicePromisesMap_.find(tumoId);
    if (it != fetcherServicePromisesMap_.end()) {
      cached = it->second;
    } else if (tumoId == EUKNoAccountID::sharedInstance()->identifier()) {
      // Requests made without an account carry no token.
      cached = YOXPromise::completedPromiseWithResult(std::make_shared<OIVFetcherService>());
      fetcherServicePromisesMap_[tumoId] = cached;
    } else {
      pending = YOXPromise::create();
      fetcherServicePromisesMap_[tumoId] = pending;
    }
  });
  if (cached) return cached;

  auto authorization = authorizationService_ ? authorizationService_->authorizationForTumoId(tumoId, authScopes_)
                                             : YOXPromise::failedPromiseWithError(Error(
                                                   accounts_core_sso::kSSOErrorDomain, kOIVSSOErrorNoAuthorization));
  std::weak_ptr<OIVRPCAuthorizationServiceImpl> weakSelf = weak_from_this();
  // The continuations reach the promise through a slot they clear once run,
  // so that a finished continuation kept by the promise chain does not keep
  // the account's fetcher (and its token) alive after the cache dropped it.
  auto slot = std::make_shared<YOXPromisePtr>(pending);
  authorization->withGlobalQueueOnSuccessOnFailure(
      [slot](const std::any& value) {
        YOXPromisePtr promise = std::exchange(*slot, nullptr);
        if (!promise) return std::any{};
        auto authorizer = std::any_cast<accounts_core_sso::SSOAuthorizationRef>(&value);
        promise->resolve(std::make_shared<OIVFetcherService>(authorizer ? *authorizer : nullptr));
        return std::any{};
      },
      [slot, weakSelf, tumoId](const Error& error) -> std::optional<Error> {
        YOXPromisePtr promise = std::exchange(*slot, nullptr);
        if (!promise) return std::nullopt;
        // Forgotten before callers hear of the failure, so that their next
        // request starts afresh. Only this request's own entry: a newer one
        // for the id stays.
        if (auto self = weakSelf.lock()) {
          self->workQueue_->sync([&] {
            auto it = self->fetcherServicePromisesMap_.find(tumoId);
            if (it != self->fetcherServicePromisesMap_.end() && it->second == promise) {
              self->fetcherServicePromisesMap_.erase(it);
            }
          });
        }
        promise->reject(error);
        return std::nullopt;
      });
  return pending;
}

void OIVRPCAuthorizationServiceImpl::removeFetcherServiceForTumoId(const std::string& tumoId) {
  workQueue_->sync([&] { fetcherServicePromisesMap_.erase(tumoId); });
}

void OIVRPCAuthorizationServiceImpl::subscribeToAccountListUpdates() {
  if (!accountsService_ || accountListUpdateChannel_) return;
  std::weak_ptr<OIVRPCAuthorizationServiceImpl> weakSelf = weak_from_this();
  accountListUpdateChannel_ = PHSBlockChannel::channelWithBlockMainThread([weakSelf](const PHSMessage& message) {
    auto self = weakSelf.lock();
    const OIVAccountListUpdatedEvent* event = OIVAccountListUpdatedEventFromMessage(message);
    if (!self || !event) return;
    // Deactivation drops the token as well as removal does.
    if (event->type() != OIVAccountListUpdateTypeAccountsRemoved &&
        event->type() != OIVAccountListUpdateTypeAccountsDeactivated) {
      return;
    }
    for (const auto& account : event->accounts()) {
      if (account && account->accountId()) self->removeFetcherServiceForTumoId(account->accountId()->identifier());
    }
  });
  accountsService_->subscribeToAccountListUpdatesWithChannel(accountListUpdateChannel_);
}
