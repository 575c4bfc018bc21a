#pragma once

#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"

class PHSChannel;

// Republishes the accounts service's list updates as account-state events:
// subscribed channels receive a PUZAccountStateUpdatedEvent (by value) for
// every activation, deactivation and foreground change.
class PUZAccountStateUpdateService {
 public:
  virtual ~PUZAccountStateUpdateService() = default;
  virtual void subscribeToAccountStateUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) = 0;
};

SRL_API(PUZAccountStateUpdateService, SRLScopeTypeApplication);
