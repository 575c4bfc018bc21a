#pragma once

// The RPC layer's authorization provider: one authorised fetcher service per
// signed-in account.

#include <memory>
#include <string>

#include "accounts/core/SSO/OIVSSOServiceDeps.h"
#include "app/Async/YOXPromise.h"
#include "app/ServiceRegistry/SRLAPI.h"

// A fetcher service of the HTTP fetch layer whose requests carry its
// authorizer's credentials (none without one). Dropping the last reference
// drops the authorizer and with it the account's token.
class OIVFetcherService {
 public:
  explicit OIVFetcherService(accounts_core_sso::SSOAuthorizationRef authorizer = nullptr)
      : authorizer_(std::move(authorizer)) {}
  const accounts_core_sso::SSOAuthorizationRef& authorizer() const { return authorizer_; }
  void setAuthorizer(accounts_core_sso::SSOAuthorizationRef authorizer) { authorizer_ = std::move(authorizer); }

 private:
  accounts_core_sso::SSOAuthorizationRef authorizer_;
};
using OIVFetcherServiceRef = std::shared_ptr<OIVFetcherService>;

class OIVAuthorizationProvider {
 public:
  virtual ~OIVAuthorizationProvider() = default;
  // Resolves with an OIVFetcherServiceRef.
  virtual YOXPromisePtr fetcherServiceForTumoId(const std::string& tumoId) = 0;
  virtual void removeFetcherServiceForTumoId(const std::string& tumoId) = 0;
};

SRL_API(OIVAuthorizationProvider, SRLScopeTypeApplication);

inline constexpr const char* kOIVRPCAuthorizationServiceErrorDomain = "com.zintra.tanbrel.rpcauthorizationserviceimpl";
inline constexpr long kOIVRPCAuthorizationServiceErrorEmptyTumoId = -3;
