#pragma once

// Makes and joins the call contexts of one account. Account scope.
// Threading: main queue.

#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/CallContextService/CallContext.h"

class CallContextService {
 public:
  virtual ~CallContextService() = default;
  // A new context under a fresh call id.
  virtual CallContextRef makeCallContext(const ConferenceIdentifier& identifier) = 0;
  // Joins that call; the service decides about an ongoing call.
  virtual void join(const TUOCallIDRef& callID) = 0;
  // Starts the pre-join stage of that call.
  virtual void joinGreenroom(const TUOCallIDRef& callID) = 0;
};

SRL_API(CallContextService, SRLScopeTypeAccount);
