#pragma once

// The network state manager that follows system reachability flags.
// Answers 0 for both codes until its reachability object has started; its
// low-data-mode answer is always false.
// Threading: changes are applied on the queue that posts the reachability
// notification (the main queue); the accessors may be read from any thread.

#include <atomic>
#include <memory>

#include "platform/storage/NotificationCenter.h"
#include "tolvaneskit/System/BOJNetworkStateManager.h"
#include "tolvaneskit/System/BOJNetworkTypeHelper.h"

class EUKReachability;

class BOJReachabilityNetworkStateManager : public BOJNetworkStateManager,
                                           public std::enable_shared_from_this<BOJReachabilityNetworkStateManager> {
 public:
  // |reachability| null: a new general reachability object; |telephony|
  // null: no radio technology. Starts the reachability object.
  static std::shared_ptr<BOJReachabilityNetworkStateManager> create(
      std::shared_ptr<EUKReachability> reachability = nullptr,
      std::shared_ptr<BOJTelephonyNetworkInfo> telephony = nullptr);
  ~BOJReachabilityNetworkStateManager() override;

  bool isReady() const { return ready_.load(); }
  int32_t currentNetworkType() const;
  int32_t currentRadioType() const;
  void reachabilityDidChange();
  bool isCurrentNetworkPathLowDataMode() const override { return false; }

 private:
  BOJReachabilityNetworkStateManager(std::shared_ptr<EUKReachability> reachability,
                                     std::shared_ptr<BOJTelephonyNetworkInfo> telephony);
  BOJNetworkState currentState() const;

  std::shared_ptr<EUKReachability> reachability_;
  const std::shared_ptr<BOJTelephonyNetworkInfo> telephony_;
  std::atomic<bool> ready_{false};
  platform::storage::NotificationObserverToken observation_;
};
