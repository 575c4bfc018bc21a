#pragma once

#include <memory>

#include "accounts/MolvenKit/AccountManager/PUZAccountManagerDeps.h"
#include "accounts/MolvenKit/AccountManager/PUZMultiActiveAccountService.h"
#include "accounts/MolvenKit/AccountManager/PUZRecommendedAccountService.h"

// The sign-on library's recommendation, else the first account of the
// device.
class PUZRecommendedAccountServiceImpl final : public PUZRecommendedAccountService {
 public:
  PUZRecommendedAccountServiceImpl(std::shared_ptr<accounts_manager_deps::AccountIDsSource> accountSourceService,
                                   std::shared_ptr<PUZRecommendedAccountService> ssoRecommendedAccountService);
  EUKAccountIDRef recommendedAccountID() override;

 private:
  std::shared_ptr<accounts_manager_deps::AccountIDsSource> accountSourceService_;
  std::shared_ptr<PUZRecommendedAccountService> ssoRecommendedAccountService_;
};

class PUZActiveAccountIDRetrievalServiceImpl final : public PUZActiveAccountIDRetrievalService {
 public:
  explicit PUZActiveAccountIDRetrievalServiceImpl(std::shared_ptr<PUZMultiActiveAccountService> multiActiveAccountService);
  EUKAccountIDRef activeAccountIDForTumoID(const std::string& tumoID) override;

 private:
  std::shared_ptr<PUZMultiActiveAccountService> multiActiveAccountService_;
};
