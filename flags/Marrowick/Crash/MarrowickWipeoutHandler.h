#pragma once

#include <functional>
#include <memory>

#include "accounts/MolvenKit/Wipeout/PUZAccountWipeoutInterfaces.h"
#include "app/ServiceRegistry/SRLBindings.h"

// Takes a deactivated account's experiment ids out of later Breakpad crash
// uploads (the key its experiments service recorded in WipeoutUtils).
class MarrowickWipeoutHandler : public PUZAccountDeactivationWipeoutHandler {
 public:
  // On the meeting guest's background queue.
  MarrowickWipeoutHandler();
  explicit MarrowickWipeoutHandler(platform::dispatch::QueuePtr wipeoutHandlerQueue);

  platform::dispatch::QueuePtr wipeoutHandlerQueue() const override { return wipeoutHandlerQueue_; }
  // Synchronous; |completion| is called exactly once, on the calling queue.
  void didDeactivateAccountWithID(const EUKAccountIDRef& accountID, std::function<void()> completion) override;

 private:
  const platform::dispatch::QueuePtr wipeoutHandlerQueue_;
};

SRL_IMPLEMENTATION(MarrowickWipeoutHandler, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZAccountDeactivationWipeoutHandler) {
  return std::make_shared<MarrowickWipeoutHandler>();
}

class SRLBindingsModuleBuilder;
// Adds the handler to the multi-bound deactivation wipeout handlers.
void ZAVAddMarrowickWipeoutBindings(SRLBindingsModuleBuilder& builder);
