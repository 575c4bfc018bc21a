#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/network/ReachabilityTarget.h"
#include "platform/storage/NotificationCenter.h"

// Posted on the default notification centre whenever the flags change
// (object: the EUKReachability; user info: the previous flags, uint32_t,
// under kEUKReachabilityPreviousValueKey).
inline constexpr char kEUKReachabilityChangedNotification[] = "kEUKReachabilityChangedNotification";
inline constexpr char kEUKReachabilityPreviousValueKey[] = "kEUKReachabilityPreviousValueKey";

// Watches one network target (the internet in general, or a host) and keeps
// its latest flags. Used from the main thread: callbacks and start
// completions run on the main queue; only the first flag read runs on a
// global queue. The first change callback after a start always posts.
class EUKReachability : public std::enable_shared_from_this<EUKReachability> {
 public:
  using Ptr = std::shared_ptr<EUKReachability>;

  // General internet reachability (the any-address target).
  static Ptr create(std::shared_ptr<platform::network::ReachabilitySource> source = nullptr);
  // No host name gives create(). An unusable host name leaves the object
  // without a target: starting it fails and every flag reads false.
  static Ptr initWithHostName(const std::optional<std::string>& hostName,
                              std::shared_ptr<platform::network::ReachabilitySource> source = nullptr);
  static Ptr initWithReachability(platform::network::ReachabilityTarget::Ptr target);

  ~EUKReachability();

  void start();
  void startWithCompletionHandler(std::function<void()> handler);
  void stop();
  // The change handler, called with the target's new flags.
  void callbackWithFlags(uint32_t flags);

  bool isFlagEnabled(uint32_t mask) const { return (reachabilityFlags_ & mask) != 0; }
  bool isReachable() const;
  bool isConnectionRequired() const;
  bool isConnectionOnTraffic() const;
  bool isConnectionOnDemand() const;
  bool isInterventionRequired() const;
  bool isCellularNetwork() const;
  bool isDirect() const;
  uint32_t reachabilityFlags() const { return reachabilityFlags_; }

  // Whether a change notification's previous flags had "reachable".
  static bool wasPreviouslyReachable(const platform::storage::Notification& notification);

  const std::optional<std::string>& hostName() const { return hostName_; }
  void setHostName(std::optional<std::string> hostName) { hostName_ = std::move(hostName); }
  bool monitoring() const { return monitoring_; }
  // Only changes the flag.
  void setMonitoring(bool monitoring) { monitoring_ = monitoring; }

 private:
  EUKReachability(std::optional<std::string> hostName, platform::network::ReachabilityTarget::Ptr target);

  std::optional<std::string> hostName_;
  platform::network::ReachabilityTarget::Ptr reachability_;
  uint32_t reachabilityFlags_ = 0;
  bool monitoring_ = false;
  bool hasPostedNotification_ = false;
};
