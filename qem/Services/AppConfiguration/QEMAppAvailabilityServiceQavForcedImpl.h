#pragma once

#include <atomic>
#include <memory>

#include "app/PubSub/PHSChannel.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "qem/Services/AppConfiguration/QEMAppAvailabilityService.h"
#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"

class PHSBroadcast;

// Per account: only the meeting guest runs; its tab is hard-bricked while
// the upgrade service forces the calls upgrade.
class QEMAppAvailabilityServiceQavForcedImpl : public QEMAppAvailabilityService,
                                               public std::enable_shared_from_this<QEMAppAvailabilityServiceQavForcedImpl> {
 public:
  // Reads the upgrade value and subscribes to its changes.
  static std::shared_ptr<QEMAppAvailabilityServiceQavForcedImpl> initWithAccountID(
      EUKAccountIDRef accountID, std::shared_ptr<QEMHostUpgradeService> hostUpgradeService);

  bool isFeatureEnabledForApp(int64_t feature, int64_t app) const override;
  bool shouldRunStartupForApp(int64_t app) const override { return app == QEMAppIdentifierMeetings; }
  bool isVoskTabUIToggleAvailable() const override { return false; }
  int64_t qemConfigurationForLogging() const override { return 7; }
  void subscribeToAppAvailabilityValueUpdates(std::shared_ptr<PHSChannel> channel) override;
  EUKAccountIDRef accountID() const override { return accountID_; }

  // Re-reads the upgrade value; a change is broadcast to the subscribers.
  void upgradeServiceDidUpdate(const PHSMessage& message);

 private:
  QEMAppAvailabilityServiceQavForcedImpl(EUKAccountIDRef accountID,
                                         std::shared_ptr<QEMHostUpgradeService> hostUpgradeService);

  const EUKAccountIDRef accountID_;
  const std::shared_ptr<QEMHostUpgradeService> hostUpgradeService_;
  std::atomic<bool> isTabBricked_{false};
  std::shared_ptr<PHSBroadcast> appAvailabilityValueUpdatesBroadcast_;
  std::shared_ptr<PHSChannel> upgradeChannel_;
};

SRL_IMPLEMENTATION(QEMAppAvailabilityServiceQavForcedImpl, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   QEMAppAvailabilityService) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(context.tag(0));
  auto upgradeService = std::static_pointer_cast<QEMHostUpgradeService>(
      context.registry().internalService(&SRLAPIRecord<QEMHostUpgradeService>, SRLScopeTagSet{}));
  if (!accountID || !upgradeService) return nullptr;
  return QEMAppAvailabilityServiceQavForcedImpl::initWithAccountID(std::move(accountID), std::move(upgradeService));
}
