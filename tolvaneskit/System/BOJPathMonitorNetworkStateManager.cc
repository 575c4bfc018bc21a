#include "tolvaneskit/System/BOJPathMonitorNetworkStateManager.h"

#include "app/Logging/EUKLog.h"
#include "platform/network/ReachabilityFlags.h"
#include "platform/network/ReachabilityTarget.h"

BOJReachabilityPathMonitor::BOJReachabilityPathMonitor(std::shared_ptr<platform::network::ReachabilitySource> source)
    : source_(std::move(source)) {}

BOJReachabilityPathMonitor::~BOJReachabilityPathMonitor() { cancel(); }

BOJNetworkPath BOJReachabilityPathMonitor::pathForFlags(std::optional<uint32_t> flags) {
  namespace net = platform::network;
  if (!flags) return {BOJNetworkPath::Status::kInvalid, false, false};
  const bool reachable = (*flags & net::kReachabilityReachable) != 0;
  const bool needsConnection = (*flags & net::kReachabilityConnectionRequired) != 0;
  BOJNetworkPath path;
  path.status = !reachable ? BOJNetworkPath::Status::kUnsatisfied
                : needsConnection ? BOJNetworkPath::Status::kSatisfiable
                                  : BOJNetworkPath::Status::kSatisfied;
  path.isExpensive = reachable && (*flags & net::kReachabilityIsWWAN) != 0;
  return path;
}

void BOJReachabilityPathMonitor::start(platform::dispatch::QueuePtr queue,
                                       std::function<void(const BOJNetworkPath&)> handler) {
  if (target_ || !queue || !handler) return;
  target_ = platform::network::ReachabilityTarget::withAddress(0, 0, source_);
  auto cancelled = cancelled_;
  auto shared = std::make_shared<std::function<void(const BOJNetworkPath&)>>(std::move(handler));
  target_->setCallback([cancelled, shared](uint32_t flags) {
    if (!*cancelled) (*shared)(pathForFlags(flags));
  });
  target_->schedule(queue);
  // The first path comes without a change, as a path monitor's does.
  std::weak_ptr<platform::network::ReachabilityTarget> weakTarget = target_;
  queue->async([cancelled, shared, weakTarget] {
    auto target = weakTarget.lock();
    if (!target || *cancelled) return;
    (*shared)(pathForFlags(target->flags()));
  });
}

void BOJReachabilityPathMonitor::cancel() {
  *cancelled_ = true;
  if (target_) {
    target_->unschedule();
    target_->setCallback(nullptr);
  }
}

std::shared_ptr<BOJPathMonitorNetworkStateManager> BOJPathMonitorNetworkStateManager::create(
    std::shared_ptr<BOJTelephonyNetworkInfo> telephony, std::shared_ptr<BOJNetworkPathMonitor> monitor) {
  if (!telephony) telephony = std::make_shared<BOJNoTelephonyNetworkInfo>();
  if (!monitor) monitor = std::make_shared<BOJReachabilityPathMonitor>();
  std::shared_ptr<BOJPathMonitorNetworkStateManager> manager(
      new BOJPathMonitorNetworkStateManager(std::move(telephony), std::move(monitor)));
  std::weak_ptr<BOJPathMonitorNetworkStateManager> weak = manager;
  manager->monitor_->start(platform::dispatch::DispatchQueue::main(), [weak](const BOJNetworkPath& path) {
    if (auto self = weak.lock()) self->networkPathDidChange(path);
  });
  EUK_LOG_INFO("Network path monitor listener started.");
  return manager;
}

BOJPathMonitorNetworkStateManager::BOJPathMonitorNetworkStateManager(
    std::shared_ptr<BOJTelephonyNetworkInfo> telephony, std::shared_ptr<BOJNetworkPathMonitor> monitor)
    : telephony_(std::move(telephony)), monitor_(std::move(monitor)) {}

BOJPathMonitorNetworkStateManager::~BOJPathMonitorNetworkStateManager() { monitor_->cancel(); }

int32_t BOJPathMonitorNetworkStateManager::currentNetworkType(const BOJNetworkPath& path) {
  if (path.status != BOJNetworkPath::Status::kSatisfied) return kNetworkNone;
  return path.isExpensive ? kNetworkCellular : kNetworkWifi;
}

int32_t BOJPathMonitorNetworkStateManager::radioTypeForNetworkType(int32_t networkType) const {
  if (networkType == kNetworkNone) return kNetworkNone;
  if (networkType != kNetworkCellular) return kNetworkWifi;
  return BOJNetworkTypeHelper::interpretNetworkTypeForRadioType(telephony_->currentRadioAccessTechnology());
}

int32_t BOJPathMonitorNetworkStateManager::currentRadioType() const { return radioTypeForNetworkType(networkType()); }

void BOJPathMonitorNetworkStateManager::networkPathDidChange(const BOJNetworkPath& path) {
  BOJNetworkState next;
  next.networkType = currentNetworkType(path);
  next.radioType = radioTypeForNetworkType(next.networkType);
  next.isCurrentNetworkPathLowDataMode = path.isConstrained;
  apply(next);
}
