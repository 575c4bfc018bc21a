#pragma once

// The host of the process's one call-screen provider, shared by every guest
// app. Guests report their calls and request actions here, naming the guest
// delegate that the screen's callbacks for that call go to. Main queue only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/CallKitHost/TUOCallKitGuestService.h"
#include "orvandakit/Services/CallKitHost/TUOCallKitHostServiceConfiguration.h"
#include "platform/callkit/Action.h"
#include "platform/callkit/CallDirectory.h"
#include "platform/callkit/CallKitTypes.h"

class TUOCallKitHostService {
 public:
  using Guest = std::shared_ptr<TUOCallKitGuestServiceBase>;
  using Completion = std::function<void(std::optional<platform::callkit::Error>)>;

  virtual ~TUOCallKitHostService() = default;

  virtual std::shared_ptr<const TUOCallKitHostServiceConfiguration> configuration() const = 0;
  virtual std::vector<platform::callkit::TransactionPtr> pendingTransactions() = 0;

  // Each report first makes |delegate| the guest of the call (replacing an
  // earlier one).
  virtual void reportNewIncomingCall(const platform::callkit::UUID& uuid, const platform::callkit::CallUpdate& update,
                                     const Guest& delegate, Completion completion) = 0;
  virtual void reportOutgoingCallStartedConnecting(const platform::callkit::UUID& uuid,
                                                   std::optional<platform::callkit::Date> date,
                                                   const Guest& delegate) = 0;
  virtual void reportOutgoingCallConnected(const platform::callkit::UUID& uuid,
                                           std::optional<platform::callkit::Date> date, const Guest& delegate) = 0;
  virtual void reportCallUpdated(const platform::callkit::UUID& uuid, const platform::callkit::CallUpdate& update,
                                 const Guest& delegate) = 0;
  virtual void reportCallEnded(const platform::callkit::UUID& uuid, std::optional<platform::callkit::Date> date,
                               platform::callkit::CallEndedReason reason, const Guest& delegate) = 0;

  virtual void invalidate() = 0;
  virtual std::vector<std::shared_ptr<platform::callkit::CallAction>> pendingCallActions(
      platform::callkit::ActionKind kind, const platform::callkit::UUID& callUUID) = 0;

  // Each makes |delegate| the guest of every call an action of the
  // transaction names; the completion runs on the main queue.
  virtual void requestTransaction(const platform::callkit::TransactionPtr& transaction, const Guest& delegate,
                                  Completion completion) = 0;
  virtual void requestTransactionWithAction(const platform::callkit::ActionPtr& action, const Guest& delegate,
                                            Completion completion) = 0;
  virtual void requestTransactionWithActions(std::vector<platform::callkit::ActionPtr> actions, const Guest& delegate,
                                             Completion completion) = 0;

  virtual std::shared_ptr<platform::callkit::CallObserver> makeCXCallObserver() = 0;
};

SRL_API_DECLARATION(TUOCallKitHostService, "CallKitHostService", SRLScopeTypeApplication, false, false);
