#include "voskkit/Signaling/WDFStatefulHeaderManagerImpl.h"

#include "app/Logging/EUKLog.h"
#include "platform/dispatch/DispatchQueue.h"
#include "voskkit/Signaling/WDFToken.h"

std::shared_ptr<WDFStatefulHeaderManagerImpl> WDFStatefulHeaderManagerImpl::make(
    platform::storage::NotificationCenter* center) {
  auto manager = std::make_shared<WDFStatefulHeaderManagerImpl>();
  if (!center) center = &platform::storage::NotificationCenter::defaultCenter();
  std::weak_ptr<WDFStatefulHeaderManagerImpl> weakManager = manager;
  manager->foregroundObserver_ = center->addObserver(
      platform::storage::kApplicationWillEnterForegroundNotification, nullptr,
      platform::dispatch::DispatchQueue::main(), [weakManager](const platform::storage::Notification&) {
        if (auto strong = weakManager.lock()) strong->applicationWillEnterForeground();
      });
  return manager;
}

std::optional<WDFTokenParseError> WDFStatefulHeaderManagerImpl::replaceToken(const std::string& header) {
  WDFTokenParseError error = WDFTokenParseError::kInvalidHeader;
  std::optional<WDFToken> token = WDFTokenWithHeader(header, &error);
  if (!token) {
    EUK_LOG_INFO("Response headers do not contain a token.");
    return error;
  }
  if (token->timestamp > (currentToken_ ? currentToken_->timestamp : 0)) {
    EUK_LOG_INFO("Updating token.");
    currentToken_ = std::move(token);
    publishEvent(std::make_shared<const WDFTokenChangedEvent>());
  } else {
    EUK_LOG_INFO("Found old or same token.");
  }
  return std::nullopt;
}

void WDFStatefulHeaderManagerImpl::applicationWillEnterForeground() {
  if (!currentToken_ || !currentToken_->isExpired()) return;
  EUK_LOG_INFO("WDFStatefulHeaderManager encountered expired token.");
  publishEvent(std::make_shared<const WDFTokenExpiredEvent>());
}
