#include "accounts/MolvenKit/AccountManager/PUZRecommendedAccountServiceImpl.h"

PUZRecommendedAccountServiceImpl::PUZRecommendedAccountServiceImpl(
    std::shared_ptr<accounts_manager_deps::AccountIDsSource> accountSourceService,
    std::shared_ptr<PUZRecommendedAccountService> ssoRecommendedAccountService)
    : accountSourceService_(std::move(accountSourceService)),
      ssoRecommendedAccountService_(std::move(ssoRecommendedAccountService)) {}

EUKAccountIDRef PUZRecommendedAccountServiceImpl::recommendedAccountID() {
  if (ssoRecommendedAccountService_) {
    if (auto recommended = ssoRecommendedAccountService_->recommendedAccountID()) return recommended;
  }
  if (!accountSourceService_) return nullptr;
  auto ids = accountSourceService_->accountIDs();
  return ids.empty() ? nullptr : ids.front();
}

PUZActiveAccountIDRetrievalServiceImpl::PUZActiveAccountIDRetrievalServiceImpl(
    std::shared_ptr<PUZMultiActiveAccountService> multiActiveAccountService)
    : multiActiveAccountService_(std::move(multiActiveAccountService)) {}

EUKAccountIDRef PUZActiveAccountIDRetrievalServiceImpl::activeAccountIDForTumoID(const std::string& tumoID) {
  EUKAccountIDRef id = EUKTumoAccountID::accountIDWithTumoID(tumoID);
  if (!multiActiveAccountService_) return nullptr;
  return OIVOrderedSetContains(multiActiveAccountService_->activeAccountIDs(), id) ? id : nullptr;
}
