#pragma once

// Makes and joins the call contexts of one account, keeps one call ongoing
// and tells their contexts which audio they may use. Account scope.
// Threading: main queue.

#include <functional>
#include <memory>

#include "app/Events/Event.h"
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

  // Sent once for each context made, after it was registered.
  virtual orvanda::events::Event<CallContextRef>& callContextCreatedEvent() = 0;
  // Sent with the call id each time a context is released.
  virtual orvanda::events::Event<TUOCallIDRef>& callContextReleasedEvent() = 0;
  virtual bool isAnyCallContextInGreenRoom() const = 0;
  // A new context under |callID| (made by the call-id manager); a live
  // context under the same UUID is left first and released.
  virtual CallContextRef makeCallContext(const TUOCallIDRef& callID) = 0;
  // Null when the service holds no context for that call.
  virtual CallContextRef callContext(const TUOCallIDRef& callID) const = 0;
  // |reason| is a meeting leave reason as its raw value.
  virtual void leaveCall(const TUOCallIDRef& callID, uint64_t reason) = 0;
  // |completion| may be null; for an unknown call it runs once at once.
  virtual void createMeetingDevice(const TUOCallIDRef& callID, std::function<void()> completion) = 0;
};

SRL_API(CallContextService, SRLScopeTypeAccount);
