#include "tolvaneskit/System/BOJReachabilityNetworkStateManager.h"

#include "app/Logging/EUKLog.h"
#include "app/Util/EUKReachability.h"
#include "platform/dispatch/DispatchQueue.h"

std::shared_ptr<BOJReachabilityNetworkStateManager> BOJReachabilityNetworkStateManager::create(
    std::shared_ptr<EUKReachability> reachability, std::shared_ptr<BOJTelephonyNetworkInfo> telephony) {
  if (!reachability) reachability = EUKReachability::create();
  if (!telephony) telephony = std::make_shared<BOJNoTelephonyNetworkInfo>();
  std::shared_ptr<BOJReachabilityNetworkStateManager> manager(
      new BOJReachabilityNetworkStateManager(std::move(reachability), std::move(telephony)));
  std::weak_ptr<BOJReachabilityNetworkStateManager> weak = manager;
  EUK_LOG_INFO("Network reachability listener starting ...");
  manager->reachability_->startWithCompletionHandler([weak] {
    auto self = weak.lock();
    if (!self) return;
    EUK_LOG_INFO("Network reachability listener started.");
    self->ready_ = true;
    self->apply(self->currentState(), /*publish=*/false);
  });
  manager->observation_ = platform::storage::NotificationCenter::defaultCenter().addObserver(
      kEUKReachabilityChangedNotification, manager->reachability_.get(), nullptr, [weak](const platform::storage::Notification&) {
        if (auto self = weak.lock()) self->reachabilityDidChange();
      });
  return manager;
}

BOJReachabilityNetworkStateManager::BOJReachabilityNetworkStateManager(
    std::shared_ptr<EUKReachability> reachability, std::shared_ptr<BOJTelephonyNetworkInfo> telephony)
    : reachability_(std::move(reachability)), telephony_(std::move(telephony)) {}

BOJReachabilityNetworkStateManager::~BOJReachabilityNetworkStateManager() {
  observation_.reset();
  // The reachability object lives on the main queue; the last reference is
  // handed there rather than waited for.
  auto main = platform::dispatch::DispatchQueue::main();
  if (reachability_ && !main->isCurrent()) {
    main->async([reachability = std::move(reachability_)] {});
  }
}

int32_t BOJReachabilityNetworkStateManager::currentNetworkType() const {
  if (!reachability_->isReachable() || !isReady()) return kNetworkNone;
  return reachability_->isCellularNetwork() ? kNetworkCellular : kNetworkWifi;
}

int32_t BOJReachabilityNetworkStateManager::currentRadioType() const {
  if (!reachability_->isReachable() || !isReady()) return kNetworkNone;
  if (!reachability_->isCellularNetwork()) return kNetworkWifi;
  return BOJNetworkTypeHelper::interpretNetworkTypeForRadioType(telephony_->currentRadioAccessTechnology());
}

BOJNetworkState BOJReachabilityNetworkStateManager::currentState() const {
  BOJNetworkState next;
  next.radioType = currentRadioType();
  next.networkType = currentNetworkType();
  return next;
}

void BOJReachabilityNetworkStateManager::reachabilityDidChange() { apply(currentState()); }
