#pragma once

// The one place that knows which call is in progress (with its in-call
// screen) and which call waits in its pre-join screen. Application scope.
// Threading: main queue only.

#include <functional>
#include <memory>

#include "app/Events/Event.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Common/EventPublishing/ReactiveStreams.h"
#include "orvandakit/Services/CallContextService/CallContext.h"
#include "orvandakit/UI/OngoingCallMonitor/OngoingCallState.h"
#include "orvandakit/UI/OngoingCallMonitor/VideoCallViewController.h"
#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifier.h"

class OngoingCallMonitor {
 public:
  using CallContextChange = orvanda::events::Event<CallContextRef>;

  virtual ~OngoingCallMonitor() = default;

  virtual CallContextRef ongoingCallContext() const = 0;
  virtual CallContextRef greenroomCallContext() const = 0;
  virtual VideoCallViewControllerRef ongoingCallViewController() const = 0;

  // Sends the ongoing call context (null for none) after each change.
  virtual CallContextChange& ongoingCallDidChange() = 0;
  // Sends the green-room call context after each assignment, also a repeated one.
  virtual CallContextChange& greenroomCallDidChange() = 0;
  // The combined state: the current value first, then only changes.
  virtual std::shared_ptr<reactive::Publisher<OngoingCallState>> ongoingCallState() = 0;

  // Null clears the green-room call.
  virtual void setGreenroomCallContext(const CallContextRef& callContext) = 0;
  // The in-call screen of |callContext| is about to start; the call becomes
  // ongoing now when joined, otherwise once it joins.
  virtual void videoCallWillStart(const CallContextRef& callContext,
                                  const VideoCallViewControllerRef& callViewController) = 0;
  // Brings the ongoing in-call screen to the front; |completion| runs when
  // the presentation finished (never when nothing is presented).
  void presentCallViewController() { presentCallViewController(nullptr); }
  virtual void presentCallViewController(std::function<void()> completion) = 0;
  // Whether |identifier| of |accountID| names the call in progress.
  virtual bool isOngoingCall(const ConferenceIdentifier& identifier, const EUKAccountIDRef& accountID) = 0;
};

SRL_API(OngoingCallMonitor, SRLScopeTypeApplication);
