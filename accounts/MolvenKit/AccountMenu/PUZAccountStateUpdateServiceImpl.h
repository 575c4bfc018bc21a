#pragma once

#include <memory>
#include <vector>

#include "accounts/MolvenKit/AccountMenu/PUZAccountStateUpdateService.h"
#include "accounts/core/Accounts/OIVAccount.h"
#include "app/PubSub/PHSChannel.h"
#include "platform/dispatch/DispatchQueue.h"

class OIVAccountsMolvenKitService;
class PHSBroadcast;
class PHSSelectorChannel;

// Turns the accounts service's list updates into account-state events
// (PUZAccountStateUpdatedEventRef) on its own broadcast, on its pubsub queue.
// Subscribes once, at creation (make it with create()).
class PUZAccountStateUpdateServiceImpl : public PUZAccountStateUpdateService,
                                         public std::enable_shared_from_this<PUZAccountStateUpdateServiceImpl> {
 public:
  static constexpr const char* kPubsubQueueLabel = "com.zintra.PUZAccountStateUpdateServiceImpl.pubsubQueue";

  static std::shared_ptr<PUZAccountStateUpdateServiceImpl> create(
      std::shared_ptr<OIVAccountsMolvenKitService> accountsService);

  void subscribeToAccountStateUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) override;
  // The handler of the accounts service's channel.
  void oivAccountListUpdate(const PHSMessage& message);
  static std::vector<EUKAccountIDRef> accountIDsFromOIVAccounts(const std::vector<OIVAccountRef>& accounts);

  const platform::dispatch::QueuePtr& pubsubQueue() const { return pubsubQueue_; }

  explicit PUZAccountStateUpdateServiceImpl(std::shared_ptr<OIVAccountsMolvenKitService> accountsService);

 private:
  std::shared_ptr<OIVAccountsMolvenKitService> oivAccountsMolvenKitService_;
  platform::dispatch::QueuePtr pubsubQueue_;
  std::shared_ptr<PHSBroadcast> accountStateUpdateBroadcast_;
  std::shared_ptr<PHSSelectorChannel> accountStateUpdateChannel_;
};
