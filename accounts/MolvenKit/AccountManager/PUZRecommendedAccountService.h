#pragma once

// Which account to suggest, and active-account lookups by account-system id.

#include <memory>
#include <string>

#include "accounts/core/Accounts/OIVAccountIDKinds.h"
#include "app/ServiceRegistry/SRLAPI.h"

class PUZRecommendedAccountService {
 public:
  virtual ~PUZRecommendedAccountService() = default;
  // null when there is none.
  virtual EUKAccountIDRef recommendedAccountID() = 0;
};

// An app's own choice among |accountList|.
class PUZCustomRecommendedAccountService {
 public:
  virtual ~PUZCustomRecommendedAccountService() = default;
  virtual EUKAccountIDRef recommendedAccountFromAccountList(const OIVAccountIDOrderedSet& accountList) = 0;
};

class PUZActiveAccountIDRetrievalService {
 public:
  virtual ~PUZActiveAccountIDRetrievalService() = default;
  // The id of the active account with that account-system id, or null.
  virtual EUKAccountIDRef activeAccountIDForTumoID(const std::string& tumoID) = 0;
};

SRL_API(PUZRecommendedAccountService, SRLScopeTypeApplication);
SRL_API(PUZCustomRecommendedAccountService, SRLScopeTypeApplication);
SRL_API(PUZActiveAccountIDRetrievalService, SRLScopeTypeApplication);
