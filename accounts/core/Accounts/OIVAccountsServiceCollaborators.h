#pragma once

// Optional collaborators of the accounts service and its wipe-out hooks.

#include <functional>
#include <memory>

#include "accounts/core/Accounts/OIVAccount.h"
#include "app/Async/YOXPromise.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "platform/dispatch/DispatchQueue.h"

// Runs first-use steps for an account being activated. Value: the
// OIVAccountRef to store.
class OIVOutOfBoxService {
 public:
  virtual ~OIVOutOfBoxService() = default;
  virtual YOXPromisePtr runOutOfBoxWithAccount(const OIVAccountRef& account) = 0;
};

// Whether the foreground falls back to the no-account id when it would
// become empty. Without this service the answer is NO.
class PUZCustomForegroundAccountRemovalBehaviorService {
 public:
  virtual ~PUZCustomForegroundAccountRemovalBehaviorService() = default;
  virtual bool allowFallbackToNoAccountID() = 0;
};

SRL_API(OIVOutOfBoxService, SRLScopeTypeApplication);
SRL_API(PUZCustomForegroundAccountRemovalBehaviorService, SRLScopeTypeApplication);

// Runs an account's wipe-out (deactivation or deletion) and calls
// |completion| on |queue| once it is done. Bound to the wipe-out managers.
using OIVAccountWipeoutPerformer = std::function<void(
    const EUKAccountIDRef& accountID, const platform::dispatch::QueuePtr& queue, std::function<void()> completion)>;
// Called each time a wipe-out is needed, so the managers are looked up late.
using OIVAccountWipeoutInjector = std::function<OIVAccountWipeoutPerformer()>;
