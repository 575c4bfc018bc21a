#pragma once

// The one external account source of the accounts service: it discovers the
// accounts (from the sign-on service in this app), tells the accounts service
// of changes, and carries out removals on its side.

#include <any>
#include <memory>
#include <vector>

#include "app/Async/YOXPromise.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"

class OIVAccount;

// The accounts service; held weakly by the source.
class OIVAccountsExternalSourceDelegate {
 public:
  virtual ~OIVAccountsExternalSourceDelegate() = default;
  // One account's values changed.
  virtual void didUpdateAccount(const std::shared_ptr<const OIVAccount>& account) = 0;
  // The set of accounts changed: read `accounts` again.
  virtual void didUpdateAccounts() = 0;
};

class OIVAccountsExternalSource {
 public:
  virtual ~OIVAccountsExternalSource() = default;
  // The current accounts; order unspecified.
  virtual std::vector<std::shared_ptr<const OIVAccount>> accounts() = 0;
  // Removes the account on the source's side. |params| is passed through
  // untouched to the remove-account flow. Resolves with the removed account
  // id (an EUKAccountIDRef) or fails with the flow's error.
  virtual YOXPromisePtr deleteAccountWithID(const EUKAccountIDRef& accountID, const std::any& params) = 0;
  virtual std::shared_ptr<OIVAccountsExternalSourceDelegate> delegate() const = 0;
  virtual void setDelegate(std::weak_ptr<OIVAccountsExternalSourceDelegate> delegate) = 0;
};

SRL_API(OIVAccountsExternalSource, SRLScopeTypeApplication);
