#include "app/Util/Reachability.h"

#include <cstdio>

#include "app/Logging/EUKLog.h"
#include "platform/network/ReachabilityFlags.h"
#include "platform/storage/NotificationCenter.h"

namespace network = platform::network;
using platform::dispatch::DispatchQueue;

Reachability::Ptr Reachability::reachabilityWithHostName(std::string_view hostName, Source source) {
  auto target = network::ReachabilityTarget::withHostName(hostName, std::move(source));
  if (!target) return nullptr;
  return Ptr(new Reachability(std::move(target)));
}

Reachability::Ptr Reachability::reachabilityWithAddress(uint32_t ipv4HostOrder, uint16_t port, Source source) {
  auto target = network::ReachabilityTarget::withAddress(ipv4HostOrder, port, std::move(source));
  if (!target) return nullptr;
  return Ptr(new Reachability(std::move(target)));
}

Reachability::Ptr Reachability::reachabilityForInternetConnection(Source source) {
  return reachabilityWithAddress(0, 0, std::move(source));
}

Reachability::Ptr Reachability::reachabilityForLocalWiFi(Source source) {
  auto reachability = reachabilityWithAddress(0xa9fe0000u, 0, std::move(source));
  if (reachability) reachability->localWiFiRef_ = true;
  return reachability;
}

Reachability::~Reachability() { stopNotifier(); }

bool Reachability::startNotifier() {
  std::weak_ptr<Reachability> weak = weak_from_this();
  bool callbackSet = reachabilityRef_->setCallback([weak](uint32_t) {
    if (auto self = weak.lock()) {
      platform::storage::NotificationCenter::defaultCenter().post(kNetworkReachabilityChangedNotification, self);
    }
  });
  auto queue = DispatchQueue::current();
  return callbackSet && reachabilityRef_->schedule(queue ? queue : DispatchQueue::main());
}

void Reachability::stopNotifier() {
  if (reachabilityRef_) reachabilityRef_->unschedule();
}

NetworkStatus Reachability::currentReachabilityStatus() {
  auto flags = reachabilityRef_->flags();
  if (!flags) return NotReachable;
  return localWiFiRef_ ? localWiFiStatusForFlags(*flags) : networkStatusForFlags(*flags);
}

bool Reachability::connectionRequired() {
  auto flags = reachabilityRef_->flags();
  return flags && (*flags & network::kReachabilityConnectionRequired);
}

NetworkStatus Reachability::localWiFiStatusForFlags(uint32_t flags) {
  EUK_LOG_DEBUG("%@", ReachabilityFlagStatusLine(flags, "localWiFiStatusForFlags"));
  constexpr uint32_t kWanted = network::kReachabilityReachable | network::kReachabilityIsDirect;
  return (flags & kWanted) == kWanted ? ReachableViaWiFi : NotReachable;
}

NetworkStatus Reachability::networkStatusForFlags(uint32_t flags) {
  EUK_LOG_DEBUG("%@", ReachabilityFlagStatusLine(flags, "networkStatusForFlags"));
  if (!(flags & network::kReachabilityReachable)) return NotReachable;
  if (flags & network::kReachabilityIsWWAN) return ReachableViaWWAN;
  if (!(flags & network::kReachabilityConnectionRequired)) return ReachableViaWiFi;
  bool onDemandOrTraffic =
      flags & (network::kReachabilityConnectionOnDemand | network::kReachabilityConnectionOnTraffic);
  if (onDemandOrTraffic && !(flags & network::kReachabilityInterventionRequired)) return ReachableViaWiFi;
  return NotReachable;
}

std::string ReachabilityFlagStatusLine(uint32_t flags, const char* function) {
  auto mark = [flags](uint32_t flag, char c) { return (flags & flag) ? c : '-'; };
  char line[128];
  std::snprintf(line, sizeof line, "Reachability Flag Status: %c%c %c%c%c%c%c%c%c %s\n",
                mark(network::kReachabilityIsWWAN, 'W'), mark(network::kReachabilityReachable, 'R'),
                mark(network::kReachabilityTransientConnection, 't'),
                mark(network::kReachabilityConnectionRequired, 'c'),
                mark(network::kReachabilityConnectionOnTraffic, 'C'),
                mark(network::kReachabilityInterventionRequired, 'i'),
                mark(network::kReachabilityConnectionOnDemand, 'D'), mark(network::kReachabilityIsLocalAddress, 'l'),
                mark(network::kReachabilityIsDirect, 'd'), function);
  return line;
}
