#pragma once

// The network state manager that follows the network path: satisfied or
// not, expensive (cellular) or not, constrained (low-data mode) or not.
// Threading: path updates arrive and are applied on the main queue; the
// accessors of BOJNetworkStateManager may be read from any thread.

#include <atomic>
#include <functional>
#include <memory>

#include "platform/dispatch/DispatchQueue.h"
#include "platform/network/ReachabilitySource.h"
#include "tolvaneskit/System/BOJNetworkStateManager.h"
#include "tolvaneskit/System/BOJNetworkTypeHelper.h"

namespace platform::network {
class ReachabilityTarget;
}

struct BOJNetworkPath {
  enum class Status { kInvalid, kUnsatisfied, kSatisfied, kSatisfiable };
  Status status = Status::kInvalid;
  bool isExpensive = false;
  bool isConstrained = false;
  bool operator==(const BOJNetworkPath&) const = default;
};

// Reports the current path once started, then every change, on the queue
// given, until cancelled.
class BOJNetworkPathMonitor {
 public:
  virtual ~BOJNetworkPathMonitor() = default;
  virtual void start(platform::dispatch::QueuePtr queue, std::function<void(const BOJNetworkPath&)> handler) = 0;
  virtual void cancel() = 0;
};

// The host's path, from platform/network reachability of the default route:
// reachable → satisfied; a mobile-broadband interface → expensive. Linux has
// no low-data mode, so paths are never constrained.
class BOJReachabilityPathMonitor : public BOJNetworkPathMonitor,
                                   public std::enable_shared_from_this<BOJReachabilityPathMonitor> {
 public:
  // |source| nullptr: the default reachability source.
  explicit BOJReachabilityPathMonitor(std::shared_ptr<platform::network::ReachabilitySource> source = nullptr);
  ~BOJReachabilityPathMonitor() override;
  void start(platform::dispatch::QueuePtr queue, std::function<void(const BOJNetworkPath&)> handler) override;
  void cancel() override;

  static BOJNetworkPath pathForFlags(std::optional<uint32_t> flags);

 private:
  std::shared_ptr<platform::network::ReachabilitySource> source_;
  std::shared_ptr<platform::network::ReachabilityTarget> target_;
  // Set by the owner, read on the delivery queue.
  std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};

class BOJPathMonitorNetworkStateManager : public BOJNetworkStateManager,
                                          public std::enable_shared_from_this<BOJPathMonitorNetworkStateManager> {
 public:
  // Starts |monitor| (the host's path when null) with updates on the main
  // queue. |telephony| null: no radio technology.
  static std::shared_ptr<BOJPathMonitorNetworkStateManager> create(
      std::shared_ptr<BOJTelephonyNetworkInfo> telephony = nullptr,
      std::shared_ptr<BOJNetworkPathMonitor> monitor = nullptr);
  ~BOJPathMonitorNetworkStateManager() override;

  // 5 for a satisfied expensive path, 2 for another satisfied one, else 0.
  static int32_t currentNetworkType(const BOJNetworkPath& path);
  // From the stored network type: 0 → 0, cellular → the radio technology's
  // code, anything else → 2.
  int32_t currentRadioType() const;
  // Main queue.
  void networkPathDidChange(const BOJNetworkPath& path);

 private:
  BOJPathMonitorNetworkStateManager(std::shared_ptr<BOJTelephonyNetworkInfo> telephony,
                                    std::shared_ptr<BOJNetworkPathMonitor> monitor);
  int32_t radioTypeForNetworkType(int32_t networkType) const;

  const std::shared_ptr<BOJTelephonyNetworkInfo> telephony_;
  const std::shared_ptr<BOJNetworkPathMonitor> monitor_;
};
