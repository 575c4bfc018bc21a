#include "qem/Services/Growth/QEMBelmarKitServiceImpl.h"

#include "app/Logging/EUKLog.h"
#include "qem/Libraries/Logging/QEMLogMetadata.h"

void QEMBelmarKitServiceImpl::performSetup() {
  std::lock_guard lock(monitor_);
  if (auto inApp = deps_.inAppServiceInjector ? deps_.inAppServiceInjector() : nullptr) inApp->start();
  setupPerformed_ = true;
}

void QEMBelmarKitServiceImpl::performStartupSetup() {
  std::lock_guard lock(monitor_);
  if (setupPerformed_) {
    EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMLogMetadata(), "Only expected a single call to performStartupSetup");
  }
  performSetup();
}

void QEMBelmarKitServiceImpl::ensureInitialized() {
  std::lock_guard lock(monitor_);
  if (!setupPerformed_) {
    EUK_LOG_WITH_METADATA(EUKLogLevelFault, QEMLogMetadata(),
                          "performStartupSetup should have been called when using BelmarKit messaging");
  }
  performSetup();
}

bool QEMBelmarKitServiceImpl::setupPerformed() const {
  std::lock_guard lock(monitor_);
  return setupPerformed_;
}

bool QEMBelmarKitServiceImpl::isMessageAllowed() {
  if (!deps_.guestBelmarKitServicesInjector) return true;
  for (const auto& guest : deps_.guestBelmarKitServicesInjector()) {
    if (guest && !guest->isMessageAllowed()) return false;
  }
  return true;
}

void QEMBelmarKitServiceImpl::handleActionURL(const std::optional<platform::app::URL>& url,
                                              const std::optional<Error>& error) {
  if (!deps_.guestBelmarKitServicesInjector) return;
  for (const auto& guest : deps_.guestBelmarKitServicesInjector()) {
    if (guest) guest->messageCompletedWithURL(url, error);
  }
}

std::shared_ptr<SUZInAppConfiguration> QEMBelmarKitServiceImpl::configuration() const {
  auto configuration = std::make_shared<SUZInAppConfiguration>();
  if (options_) {
    configuration->growthAPIKey = options_->growthAPIKey();
    configuration->SUZAPIKey = options_->SUZAPIKey();
    configuration->SUZClientID = options_->SUZClientID();
  }
  configuration->authService = deps_.SSOServiceInjector ? deps_.SSOServiceInjector() : nullptr;
  configuration->trackedLogSources = {1301, 417, 283};
  configuration->enableVQ3 = true;
  return configuration;
}

int64_t QEMBelmarKitServiceImpl::messagePermissionRequested(int64_t) {
  return isMessageAllowed() ? SUZClientPermissionAllowed : SUZClientPermissionDenied;
}

std::shared_ptr<SUZSharedConfiguration> QEMBelmarKitServiceImpl::sharedConfiguration() const {
  auto configuration = std::make_shared<SUZSharedConfiguration>();
  configuration->healthMonitoringLogSources = {364, 399, 287};
  return configuration;
}
