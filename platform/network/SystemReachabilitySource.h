#pragma once

#include <chrono>
#include <memory>

#include "platform/network/ReachabilitySource.h"

namespace platform::network {

// Reads the host's interfaces and routes for every flags() call, and while
// anyone observes, watches for changes on one background thread: rtnetlink
// link, address and route events, or, where netlink is unavailable (or
// |forcePolling|), a comparison of interface snapshots every
// |pollInterval|.
class SystemReachabilitySource : public ReachabilitySource,
                                 public std::enable_shared_from_this<SystemReachabilitySource> {
 public:
  static std::shared_ptr<SystemReachabilitySource> create(
      bool forcePolling = false, std::chrono::milliseconds pollInterval = std::chrono::seconds(2));
  ~SystemReachabilitySource() override;

  std::optional<uint32_t> flags(const ReachabilityEndpoint& endpoint) override;
  std::shared_ptr<void> observeChanges(std::function<void()> onChange) override;

  // Whether the watcher uses netlink (false while polling or not running).
  bool usingNetlink() const;

 private:
  struct Watcher;
  SystemReachabilitySource(bool forcePolling, std::chrono::milliseconds pollInterval);
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform::network
