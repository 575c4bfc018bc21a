#include "qem/Services/AppConfiguration/QEMAppAvailabilityServiceQavForcedImpl.h"

#include "app/Dispatch/QEMDispatch.h"
#include "app/PubSub/PHSBroadcast.h"
#include "app/PubSub/PHSSelectorChannel.h"

QEMAppAvailabilityServiceQavForcedImpl::QEMAppAvailabilityServiceQavForcedImpl(
    EUKAccountIDRef accountID, std::shared_ptr<QEMHostUpgradeService> hostUpgradeService)
    : accountID_(std::move(accountID)), hostUpgradeService_(std::move(hostUpgradeService)) {}

std::shared_ptr<QEMAppAvailabilityServiceQavForcedImpl> QEMAppAvailabilityServiceQavForcedImpl::initWithAccountID(
    EUKAccountIDRef accountID, std::shared_ptr<QEMHostUpgradeService> hostUpgradeService) {
  std::shared_ptr<QEMAppAvailabilityServiceQavForcedImpl> service(
      new QEMAppAvailabilityServiceQavForcedImpl(std::move(accountID), std::move(hostUpgradeService)));
  if (service->hostUpgradeService_) {
    service->isTabBricked_ = service->hostUpgradeService_->shouldForceUpgradeCallsFromExperiment();
  }
  service->appAvailabilityValueUpdatesBroadcast_ = PHSBroadcast::createWithQueue(QEMDispatch::hostInstance()->mainQueue());
  service->upgradeChannel_ = PHSSelectorChannel::channelWithTargetMainQueue(
      service, &QEMAppAvailabilityServiceQavForcedImpl::upgradeServiceDidUpdate);
  if (service->hostUpgradeService_) service->hostUpgradeService_->subscribeToForceUpdateValueChanges(service->upgradeChannel_);
  return service;
}

bool QEMAppAvailabilityServiceQavForcedImpl::isFeatureEnabledForApp(int64_t feature, int64_t app) const {
  if (app != QEMAppIdentifierMeetings) return false;
  return feature != QEMAppAvailabilityFeatureTabHardBricked || isTabBricked_.load();
}

void QEMAppAvailabilityServiceQavForcedImpl::subscribeToAppAvailabilityValueUpdates(std::shared_ptr<PHSChannel> channel) {
  if (channel) appAvailabilityValueUpdatesBroadcast_->addSubchannel(std::move(channel));
}

void QEMAppAvailabilityServiceQavForcedImpl::upgradeServiceDidUpdate(const PHSMessage&) {
  const bool bricked = hostUpgradeService_ && hostUpgradeService_->shouldForceUpgradeCallsFromExperiment();
  if (isTabBricked_.exchange(bricked) == bricked) return;
  appAvailabilityValueUpdatesBroadcast_->send(
      PHSMessage(std::static_pointer_cast<QEMAppAvailabilityService>(shared_from_this())));
}
