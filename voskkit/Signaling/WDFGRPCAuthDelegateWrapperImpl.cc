#include "voskkit/Signaling/WDFGRPCAuthDelegateWrapperImpl.h"

#include <utility>

#include "app/Logging/EUKLog.h"
#include "tolvaneskit/Call/BOJLoksetClientDelegate.h"
#include "voskkit/Meeting/WDFImpressionReporter.h"
#include "voskkit/Signaling/WDFGRPCRequestImpl.h"

WDFGRPCAuthDelegateWrapperImpl::WDFGRPCAuthDelegateWrapperImpl(
    std::shared_ptr<BOJLoksetClientDelegate> loksetClientDelegate, std::weak_ptr<WDFImpressionReporter> impressionReporter)
    : delegate_(std::move(loksetClientDelegate)), impressionReporter_(std::move(impressionReporter)) {}

void WDFGRPCAuthDelegateWrapperImpl::getToken(TokenHandler handler) {
  if (shouldRefreshToken_) {
    refreshAndFetchToken(std::move(handler));
    return;
  }
  if (!delegate_) {
    EUK_LOG_INFO("No authorizer exists, so proceeding without a token.");
    handler(std::nullopt);
    return;
  }
  // The delegate may keep the handler without calling it at once.
  if (delegate_->fetchAccessToken(handler)) return;
  std::shared_ptr<BOJAuthorizer> authorizer = delegate_->hasAuthorizer() ? delegate_->authorizer() : nullptr;
  if (!authorizer) {
    EUK_LOG_INFO("No authorizer exists, so proceeding without a token.");
    handler(std::nullopt);
    return;
  }
  authorizer->authorizeRequest(
      [delegate = delegate_, reporter = impressionReporter_, handler](std::optional<std::string> error) {
        if (error) {
          EUK_LOG_ERROR("Failed to get auth token with error: %@", *error);
          if (auto strong = reporter.lock()) {
            strong->reportImpressionWithAdditionalData(kWDFImpressionGetAuthTokenFailed, *error);
          }
        }
        handler(delegate->oauth2AccessToken());
      });
}

void WDFGRPCAuthDelegateWrapperImpl::refreshAndFetchToken(TokenHandler handler) {
  if (!shouldRefreshToken_) return;
  EUK_LOG_INFO("Refreshing auth token.");
  std::shared_ptr<BOJAuthorizer> authorizer =
      delegate_ && delegate_->hasAuthorizer() ? delegate_->authorizer() : nullptr;
  shouldRefreshToken_ = false;
  if (!authorizer) {
    EUK_LOG_INFO("No authorizer exists, so proceeding without a token.");
    handler(std::nullopt);
    return;
  }
  authorizer->primeForRefresh();
  authorizer->refreshAccessToken(
      [delegate = delegate_, reporter = impressionReporter_, handler](std::optional<std::string> error) {
        if (error) {
          EUK_LOG_ERROR("Failed to refresh access token with error: %@", *error);
          if (auto strong = reporter.lock()) {
            strong->reportImpressionWithAdditionalData(kWDFImpressionGetAuthTokenFailed, *error);
          }
          handler(std::nullopt);
          return;
        }
        handler(delegate->oauth2AccessToken());
      });
}

std::map<std::string, std::string> WDFGRPCAuthDelegateWrapperImpl::commonRequestHeaders() const {
  if (!delegate_) return {};
  return delegate_->commonRequestHeaders().value_or(std::map<std::string, std::string>());
}
