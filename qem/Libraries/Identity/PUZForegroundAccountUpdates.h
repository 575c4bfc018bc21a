#pragma once

#include <functional>
#include <memory>

#include "app/Util/EUKAccountID.h"

// Keeping it keeps a subscription alive; dropping it ends the subscription.
class PUZEventSubscription {
 public:
  virtual ~PUZEventSubscription() = default;
};

struct PUZForegroundAccountEvent {
  // Null when no account is in the foreground any more.
  EUKAccountIDRef accountID;
};

// Foreground-account changes, offered by the foreground-account service
// (PUZForegroundAccountService) beside its current value; found with
// dynamic_cast, so a service without it delivers no changes.
class PUZForegroundAccountUpdates {
 public:
  using Block = std::function<void(const PUZForegroundAccountEvent& event)>;
  virtual ~PUZForegroundAccountUpdates() = default;
  // Every change, on the main queue, while the returned subscription is kept.
  virtual std::shared_ptr<PUZEventSubscription> subscribeToForegroundAccountUpdatesWithBlock(Block block) = 0;
};
