#pragma once

#include <memory>

#include "accounts/Kestrow/AccountMenuKitDeps.h"
#include "app/Async/YOXPromise.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"

// The remove-account flow, by kind of account id. The promise resolves with
// the removed account's id (an EUKAccountIDRef in the std::any). |params|
// may be null.
class PUZRemoveAccountUIService {
 public:
  virtual ~PUZRemoveAccountUIService() = default;
  virtual YOXPromisePtr removeAccountWithID(const EUKAccountIDRef& accountID,
                                            const accounts_kestrow_deps::VIXRemoveAccountParamsRef& params) = 0;
};

// Removal of an account-system account on one sign-in backend.
class PUZTumoRemoveAccountInternalUIService {
 public:
  virtual ~PUZTumoRemoveAccountInternalUIService() = default;
  virtual YOXPromisePtr removeTumoAccountWithID(const EUKAccountIDRef& accountID,
                                                const accounts_kestrow_deps::VIXRemoveAccountParamsRef& params) = 0;
};
class PUZSSORemoveAccountInternalUIService : public PUZTumoRemoveAccountInternalUIService {};
class PUZZJORemoveAccountInternalUIService : public PUZTumoRemoveAccountInternalUIService {};

SRL_API(PUZRemoveAccountUIService, SRLScopeTypeApplication);
SRL_API(PUZSSORemoveAccountInternalUIService, SRLScopeTypeApplication);
SRL_API(PUZZJORemoveAccountInternalUIService, SRLScopeTypeApplication);
