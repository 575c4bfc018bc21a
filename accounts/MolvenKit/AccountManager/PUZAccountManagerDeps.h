#pragma once

// Least stand-ins of what the account manager uses of the account-menu and
// sign-in kits (their error type and subscription handle), and the narrow
// hooks through which it reaches services owned elsewhere (account source,
// account-state updates, add-account and activity UI, configuration). The
// bindings adapt the real services to these hooks.

#include <any>
#include <memory>
#include <string>

#include "accounts/core/Accounts/OIVAccountIDKinds.h"
#include "app/Async/Error.h"
#include "app/Async/YOXPromise.h"

class PHSChannel;

namespace accounts_manager_deps {

// Errors of the identity kit, domain "com.zintra.molvenkit".
inline constexpr char kPUZInternalErrorDomain[] = "com.zintra.molvenkit";
enum PUZInternalErrorCode : long {
  PUZInternalErrorIllegalEntityConversion = 1,
  PUZInternalErrorGeneral = 2,
  PUZInternalErrorNothingToDo = 3,
  PUZInternalErrorNoAccountToChoose = 5,
  PUZInternalErrorSwitchInProgress = 8,
};
struct PUZInternalError {
  static Error illegalEntityConversion() { return Error(kPUZInternalErrorDomain, PUZInternalErrorIllegalEntityConversion); }
  static Error generalError() { return Error(kPUZInternalErrorDomain, PUZInternalErrorGeneral); }
  static Error errorWithCode(long code) { return Error(kPUZInternalErrorDomain, code); }
};

// The subscription handle: holds the channel, so the subscription lasts as
// long as the handle.
class PUZEventSubscriptionImpl {
 public:
  explicit PUZEventSubscriptionImpl(std::shared_ptr<PHSChannel> channel) : channel_(std::move(channel)) {}
  const std::shared_ptr<PHSChannel>& channel() const { return channel_; }

 private:
  std::shared_ptr<PHSChannel> channel_;
};
using PUZEventSubscriptionRef = std::shared_ptr<PUZEventSubscriptionImpl>;

// The ids of the accounts signed in on the device (the account source
// service's accountIDs).
class AccountIDsSource {
 public:
  virtual ~AccountIDsSource() = default;
  virtual OIVAccountIDOrderedSet accountIDs() = 0;
};

// Where PUZAccountStateUpdatedEvents come from (the account-state update
// service): |channel| receives std::shared_ptr<const PUZAccountStateUpdatedEvent>.
class AccountStateUpdates {
 public:
  virtual ~AccountStateUpdates() = default;
  virtual void subscribeToAccountStateUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) = 0;
};

// The add-account flow. Value: EUKAccountIDRef of the added account.
class AddAccountUI {
 public:
  virtual ~AddAccountUI() = default;
  virtual YOXPromisePtr addAccountWithParams(const std::any& params) = 0;
};

// The full-screen activity shield shown while an added account is stored.
class ActivityIndicatorUI {
 public:
  virtual ~ActivityIndicatorUI() = default;
  // |params| are the add-account parameters; the shield covers their
  // presenting view controller's view.
  virtual void showActivityIndicatorOnAddAccount(const std::any& params) = 0;
  virtual void stopAndRemove() = 0;
};

// The identity-kit configuration values read here.
struct Configuration {
  std::string accountsStorageAppGroupName;
  bool allowMultiActiveAccounts = false;
};

}  // namespace accounts_manager_deps
