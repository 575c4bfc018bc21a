#include "accounts/core/Authorization/OIVAuthorizationServiceImpl.h"

#include <ctime>

#include "app/Logging/OIVErrorHandler.h"

using namespace accounts_core_sso;

std::shared_ptr<OIVAccessToken> OIVAccessToken::accessTokenWithToken(std::string token, Date expiration) {
  auto accessToken = std::make_shared<OIVAccessToken>();
  accessToken->setToken(std::move(token));
  accessToken->setExpiration(expiration);
  return accessToken;
}

std::string OIVAccessToken::description() const {
  std::time_t t = std::chrono::system_clock::to_time_t(expiration_);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return std::string("<OIVAccessToken expiration=") + buffer + ">";
}

std::shared_ptr<OIVAuthorizationServiceImpl> OIVAuthorizationServiceImpl::create(std::shared_ptr<SSOService> ssoService) {
  if (!ssoService) {
    OIV_REPORT_ERROR("|ssoService| cannot be nil");
    return nullptr;
  }
  return std::make_shared<OIVAuthorizationServiceImpl>(std::move(ssoService));
}

std::shared_ptr<OIVAuthorizationServiceImpl> OIVAuthorizationServiceImpl::create(
    std::shared_ptr<SSOService> ssoService, const std::shared_ptr<SSOServiceContainer>& container) {
  if (!ssoService && container) ssoService = container->ssoService();
  if (!ssoService) {
    OIV_REPORT_ERROR("An id<SSOService> instance must be provided either directly, or via SSOServiceProvider");
    return nullptr;
  }
  return std::make_shared<OIVAuthorizationServiceImpl>(std::move(ssoService));
}

SSOIdentityRef OIVAuthorizationServiceImpl::identityForTumoId(const std::string& tumoId) const {
  if (!ssoService_) return nullptr;
  auto identities = ssoService_->identities();
  auto it = identities.find(tumoId);
  return it == identities.end() ? nullptr : it->second;
}

YOXPromisePtr OIVAuthorizationServiceImpl::authorizationForTumoId(const std::string& tumoId,
                                                                  const std::vector<std::string>& scopes) {
  auto identity = identityForTumoId(tumoId);
  if (!identity) return YOXPromise::failedPromiseWithError(Error(kSSOErrorDomain, kOIVSSOErrorNoIdentity));
  SSOAuthorizationRef authorization = ssoService_->authorizationForIdentity(identity, scopes);
  if (!authorization) {
    OIV_REPORT_ERROR("SSOService could not authorize.");
    return YOXPromise::failedPromiseWithError(Error(kSSOErrorDomain, kOIVSSOErrorNoAuthorization));
  }
  return YOXPromise::completedPromiseWithResult(authorization);
}

YOXPromisePtr OIVAuthorizationServiceImpl::accessTokenForTumoId(const std::string& tumoId,
                                                                const std::vector<std::string>& scopes) {
  auto identity = identityForTumoId(tumoId);
  if (!identity) return YOXPromise::failedPromiseWithError(Error(kSSOErrorDomain, kOIVSSOErrorNoIdentity));
  auto promise = YOXPromise::create();
  ssoService_->requestAccessTokenWithIdentity(
      identity, scopes,
      [promise](std::optional<std::string> token, std::optional<std::chrono::system_clock::time_point> expiration,
                std::optional<Error> error) {
        if (error) {
          promise->reject(std::move(error));
          return;
        }
        if (!token) {
          promise->reject(Error(kSSOErrorDomain, kOIVSSOErrorNoAuthorization));
          return;
        }
        promise->resolve(OIVAccessToken::accessTokenWithToken(std::move(*token), expiration.value_or(OIVAccessToken::Date{})));
      });
  return promise;
}

YOXPromisePtr OIVAuthorizationServiceImpl::authURLForTumoId(const std::string& tumoId, const std::string& redirectURL) {
  auto identity = identityForTumoId(tumoId);
  if (!identity) return YOXPromise::failedPromiseWithError(Error(kSSOErrorDomain, kOIVSSOErrorNoIdentity));
  auto promise = YOXPromise::create();
  ssoService_->requestTokenAuthURLForIdentity(identity, redirectURL, std::nullopt, std::nullopt,
                                              [promise](std::optional<std::string> url, std::optional<Error> error) {
                                                if (error) {
                                                  promise->reject(std::move(error));
                                                  return;
                                                }
                                                if (!url) {
                                                  promise->reject(Error(kSSOErrorDomain, kOIVSSOErrorNoAuthorization));
                                                  return;
                                                }
                                                promise->resolve(std::move(*url));
                                              });
  return promise;
}
