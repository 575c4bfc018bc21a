#pragma once

// The identity kit's view of the active accounts.

#include <any>
#include <functional>
#include <memory>
#include <optional>

#include "accounts/MolvenKit/AccountManager/PUZAccountManagerDeps.h"
#include "accounts/core/Accounts/OIVAccountIDKinds.h"
#include "app/Async/Error.h"
#include "app/Async/YOXPromise.h"
#include "app/PubSub/PHSSelectorChannel.h"
#include "app/ServiceRegistry/SRLAPI.h"

class PUZMultiActiveAccountService {
 public:
  virtual ~PUZMultiActiveAccountService() = default;
  // The accounts service's active accounts' ids, in order (never anonymous).
  virtual OIVAccountIDOrderedSet activeAccountIDs() const = 0;
  // Called on the main queue with the active ids after each activation or
  // deactivation. The subscription lasts as long as the handle.
  virtual accounts_manager_deps::PUZEventSubscriptionRef subscribeToAccountActivationUpdatesWithBlock(
      std::function<void(const OIVAccountIDOrderedSet&)> block) = 0;
  // The selector receives the OIVAccountIDOrderedSet as the message.
  virtual accounts_manager_deps::PUZEventSubscriptionRef subscribeToAccountActivationUpdatesWithTarget(
      std::weak_ptr<void> target, PHSSelectorChannel::Selector selector) = 0;
};

// Promises' values are EUKAccountIDRef.
class PUZMutableMultiActiveAccountService : public PUZMultiActiveAccountService {
 public:
  virtual YOXPromisePtr activateAccountWithID(const EUKAccountIDRef& accountID) = 0;
  virtual YOXPromisePtr deactivateAccountWithID(const EUKAccountIDRef& accountID) = 0;
  // |params|: the add-account parameters (they carry the presenting view
  // controller); an empty std::any counts as absent.
  virtual YOXPromisePtr addAccountWithParams(const std::any& params) = 0;
  virtual YOXPromisePtr removeAccountWithID(const EUKAccountIDRef& accountID, const std::any& params) = 0;
};

// An app's checks before an account is activated or deactivated; the
// completion gets an error to refuse.
class PUZAccountActivationValidationService {
 public:
  using Completion = std::function<void(std::optional<Error> error)>;
  virtual ~PUZAccountActivationValidationService() = default;
  virtual void validateAccountActivationForAccount(const EUKAccountIDRef& accountID, Completion completion) = 0;
  virtual void validateAccountDeactivationForAccount(const EUKAccountIDRef& accountID, Completion completion) = 0;
};

SRL_API(PUZMultiActiveAccountService, SRLScopeTypeApplication);
SRL_API(PUZMutableMultiActiveAccountService, SRLScopeTypeApplication);
SRL_API(PUZAccountActivationValidationService, SRLScopeTypeApplication);
