#pragma once

// Authorization of one account for a set of OAuth scopes: the authorization
// object, an access token or a sign-in URL, each as a promise.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/Async/YOXPromise.h"
#include "app/ServiceRegistry/SRLAPI.h"

// An access token and its expiry. Never log or persist the token outside a
// secret store; description() leaves it out.
class OIVAccessToken {
 public:
  using Date = std::chrono::system_clock::time_point;

  static std::shared_ptr<OIVAccessToken> accessTokenWithToken(std::string token, Date expiration);

  const std::string& token() const { return token_; }
  void setToken(std::string token) { token_ = std::move(token); }
  Date expiration() const { return expiration_; }
  void setExpiration(Date expiration) { expiration_ = expiration; }
  // Safe for logs: the expiry only.
  std::string description() const;

 private:
  std::string token_;
  Date expiration_{};
};
using OIVAccessTokenRef = std::shared_ptr<OIVAccessToken>;

class OIVAuthorizationService {
 public:
  virtual ~OIVAuthorizationService() = default;
  // Resolves with the sign-on authorization (accounts_core_sso::SSOAuthorizationRef).
  virtual YOXPromisePtr authorizationForTumoId(const std::string& tumoId, const std::vector<std::string>& scopes) = 0;
  // Resolves with an OIVAccessTokenRef.
  virtual YOXPromisePtr accessTokenForTumoId(const std::string& tumoId, const std::vector<std::string>& scopes) = 0;
  // Resolves with the URL string that signs the account in on the web and
  // then continues to |redirectURL|.
  virtual YOXPromisePtr authURLForTumoId(const std::string& tumoId, const std::string& redirectURL) = 0;
};

SRL_API(OIVAuthorizationService, SRLScopeTypeApplication);

// Error codes of the sign-on domain "com.zintra.sso" made here.
inline constexpr long kOIVSSOErrorNoIdentity = -201;
inline constexpr long kOIVSSOErrorNoAuthorization = -215;
