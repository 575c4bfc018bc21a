#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/network/ReachabilityTarget.h"

// Posted on the default notification centre (object: the Reachability, no
// user info) between startNotifier and stopNotifier.
inline constexpr char kNetworkReachabilityChangedNotification[] = "kNetworkReachabilityChangedNotification";

enum NetworkStatus : int {
  NotReachable = 0,
  ReachableViaWiFi = 1,
  ReachableViaWWAN = 2,
};

// The plain reachability wrapper with a three-valued status.
class Reachability : public std::enable_shared_from_this<Reachability> {
 public:
  using Ptr = std::shared_ptr<Reachability>;
  using Source = std::shared_ptr<platform::network::ReachabilitySource>;

  // nullptr when no target can be made for the name.
  static Ptr reachabilityWithHostName(std::string_view hostName, Source source = nullptr);
  static Ptr reachabilityWithAddress(uint32_t ipv4HostOrder, uint16_t port = 0, Source source = nullptr);
  static Ptr reachabilityForInternetConnection(Source source = nullptr);
  // The link-local network 169.254.0.0.
  static Ptr reachabilityForLocalWiFi(Source source = nullptr);

  ~Reachability();

  // Delivers notifications on the calling queue (the main queue when the
  // caller runs on none). Returns whether the notifier was installed.
  bool startNotifier();
  void stopNotifier();

  NetworkStatus currentReachabilityStatus();
  bool connectionRequired();
  NetworkStatus localWiFiStatusForFlags(uint32_t flags);
  NetworkStatus networkStatusForFlags(uint32_t flags);

 private:
  explicit Reachability(platform::network::ReachabilityTarget::Ptr target) : reachabilityRef_(std::move(target)) {}

  bool localWiFiRef_ = false;
  platform::network::ReachabilityTarget::Ptr reachabilityRef_;
};

// "Reachability Flag Status: WR tcCiDld <function>", one character per flag
// ('-' when clear), as the status functions log it.
std::string ReachabilityFlagStatusLine(uint32_t flags, const char* function);
