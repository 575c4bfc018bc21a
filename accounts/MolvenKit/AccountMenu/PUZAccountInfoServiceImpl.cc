#include "accounts/MolvenKit/AccountMenu/PUZAccountInfoServiceImpl.h"

#include "accounts/Kestrow/AccountMenuKitDeps.h"

using namespace accounts_kestrow_deps;

PUZAccountInfoServiceDependenciesImpl::PUZAccountInfoServiceDependenciesImpl(EUKAccountIDRef accountID,
                                                                             Injector email, Injector zjo,
                                                                             Injector phone, Injector sso)
    : accountID_(accountID),
      lazyEmail_(bind(std::move(email), accountID)),
      lazyZjo_(bind(std::move(zjo), accountID)),
      lazyPhone_(bind(std::move(phone), accountID)),
      lazySso_(bind(std::move(sso), accountID)) {}

std::function<std::shared_ptr<PUZAccountInfoService>()> PUZAccountInfoServiceDependenciesImpl::bind(
    Injector injector, EUKAccountIDRef id) {
  return [injector = std::move(injector), id]() -> std::shared_ptr<PUZAccountInfoService> {
    return injector && id ? injector(id) : nullptr;
  };
}

PUZAccountInfoServiceImpl::PUZAccountInfoServiceImpl(
    EUKAccountIDRef accountID, const std::shared_ptr<PUZAccountInfoServiceDependencies>& dependencies)
    : accountID_(std::move(accountID)) {
  if (!accountID_ || !dependencies) return;
  // The kind is what the id's type offers, not what it answers.
  if (accountID_->isTumoAccountID()) {
    internal_ = dependencies->ssoAccountInfoService();
    if (!internal_) internal_ = dependencies->zjoAccountInfoService();
  } else if (offersEmailAccountID(accountID_)) {
    internal_ = dependencies->emailAccountInfoService();
  } else if (offersPhoneAccountID(accountID_)) {
    internal_ = dependencies->phoneNumberAccountInfoService();
  }
}

namespace {
void failOnMain(const PUZAccountInfoService::Completion& completion) {
  if (!completion) return;
  platform::dispatch::DispatchQueue::main()->async(
      [completion] { completion(nullptr, PUZInternalErrorIllegalEntityConversion()); });
}
}  // namespace

void PUZAccountInfoServiceImpl::fetchAccountInfoWithCompletion(Completion completion) {
  if (!internal_) return failOnMain(completion);
  internal_->fetchAccountInfoWithCompletion(std::move(completion));
}

void PUZAccountInfoServiceImpl::fetchAccountInfoWithForceRefresh(bool forceRefresh,
                                                                 platform::dispatch::QueuePtr queue,
                                                                 Completion completion) {
  if (!internal_) return failOnMain(completion);
  internal_->fetchAccountInfoWithForceRefresh(forceRefresh, std::move(queue), std::move(completion));
}

PUZAccountInfoRef PUZAccountInfoServiceImpl::cachedAccountInfo() {
  return internal_ ? internal_->cachedAccountInfo() : nullptr;
}

void PUZAccountInfoServiceImpl::fetchStorvaneStatusWithQueue(platform::dispatch::QueuePtr queue,
                                                             StorvaneCompletion completion) {
  if (internal_) internal_->fetchStorvaneStatusWithQueue(std::move(queue), std::move(completion));
}

PUZAccountInfoService::Subscription PUZAccountInfoServiceImpl::subscribeToAccountInfoUpdatesWithBlock(
    UpdateBlock block) {
  return internal_ ? internal_->subscribeToAccountInfoUpdatesWithBlock(std::move(block)) : nullptr;
}
