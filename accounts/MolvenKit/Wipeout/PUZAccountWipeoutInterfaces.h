#pragma once

// Account wipeout: handlers that clear one account's data when the account
// is deactivated (signed out on this device) or deleted, and the managers
// that run them all and then drop the account's registry scope.

#include <functional>
#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"
#include "platform/dispatch/DispatchQueue.h"

// Told after an account is deactivated, on its own queue (a global queue when
// it has none). Calls |completion| exactly once.
class PUZAccountDeactivationWipeoutHandler {
 public:
  virtual ~PUZAccountDeactivationWipeoutHandler() = default;
  virtual void didDeactivateAccountWithID(const EUKAccountIDRef& accountID, std::function<void()> completion) = 0;
  virtual platform::dispatch::QueuePtr wipeoutHandlerQueue() const = 0;
};

// Told after an account is deleted from the device, on its own queue (a
// global queue when it has none). Calls |completion| exactly once.
class PUZAccountDeletionWipeoutHandler {
 public:
  virtual ~PUZAccountDeletionWipeoutHandler() = default;
  virtual void didDeleteAccountWithID(const EUKAccountIDRef& accountID, std::function<void()> completion) = 0;
  virtual platform::dispatch::QueuePtr wipeoutHandlerQueue() const = 0;
};

// Runs every bound deactivation handler for an account, then drops the
// account's registry scope. A request for an account whose wipeout is running
// joins it. |completion| runs on |queue|.
class PUZAccountDeactivationWipeoutManager {
 public:
  virtual ~PUZAccountDeactivationWipeoutManager() = default;
  virtual void performDeactivationWipeoutForAccountID(const EUKAccountIDRef& accountID,
                                                      platform::dispatch::QueuePtr queue,
                                                      std::function<void()> completion) = 0;
};

// The same for deletion.
class PUZAccountDeletionWipeoutManager {
 public:
  virtual ~PUZAccountDeletionWipeoutManager() = default;
  virtual void performDeletionWipeoutForAccountID(const EUKAccountIDRef& accountID,
                                                  platform::dispatch::QueuePtr queue,
                                                  std::function<void()> completion) = 0;
};

// Optional: whether a deletion keeps the account's registry scope.
class PUZAccountDeletionWipeoutManagerConfigurator {
 public:
  virtual ~PUZAccountDeletionWipeoutManagerConfigurator() = default;
  virtual bool disableServiceInstanceRemovalOnDeletion() const = 0;
};

SRL_MULTIBOUND_API(PUZAccountDeactivationWipeoutHandler, SRLScopeTypeApplication);
SRL_MULTIBOUND_API(PUZAccountDeletionWipeoutHandler, SRLScopeTypeApplication);
SRL_API(PUZAccountDeactivationWipeoutManager, SRLScopeTypeApplication);
SRL_API(PUZAccountDeletionWipeoutManager, SRLScopeTypeApplication);
SRL_API(PUZAccountDeletionWipeoutManagerConfigurator, SRLScopeTypeApplication);
