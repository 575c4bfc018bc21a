#pragma once

// The store of recent incoming-call records. The call-screen manager adds
// them, the lifecycle sweeps expired ones after each activation, and the
// account wipe-out forgets an account's records. No store is bound yet; its
// callers treat it as optional.

#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"

class TUOIncomingCallEvent;
class TUOCXCallProtocol;

class TUORecentIncomingCallEventService {
 public:
  virtual ~TUORecentIncomingCallEventService() = default;
  virtual void addEvent(const std::shared_ptr<TUOIncomingCallEvent>& event) = 0;
  // The stored record of |call|, or null.
  virtual std::shared_ptr<TUOIncomingCallEvent> incomingCallEventForCall(const TUOCXCallProtocol& call) = 0;
  virtual void wipeoutAccount(const EUKAccountIDRef& accountID) = 0;
  virtual void removeExpiredEvents() = 0;
};

SRL_API(TUORecentIncomingCallEventService, SRLScopeTypeApplication);
