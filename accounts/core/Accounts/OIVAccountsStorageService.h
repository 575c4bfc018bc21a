#pragma once

// Where the accounts service keeps its active and foreground ids.

#include <optional>
#include <unordered_map>

#include "accounts/core/Accounts/OIVAccount.h"
#include "accounts/core/Accounts/OIVAccountIDKinds.h"
#include "app/Async/Error.h"
#include "app/Async/YOXPromise.h"
#include "app/ServiceRegistry/SRLAPI.h"

using OIVAccountsDictionary = std::unordered_map<EUKAccountIDRef, OIVAccountRef, OIVAccountIDHash, OIVAccountIDEqual>;

// Calls come from one queue at a time (the accounts service's storage queue).
class OIVAccountsStorageService {
 public:
  virtual ~OIVAccountsStorageService() = default;
  // Reads the stored state on the caller's thread. On an error the previously
  // loaded state stays as it was. (The flat-file store never fails: it sets a
  // damaged file aside and loads what remains.)
  virtual std::optional<Error> loadSync() = 0;
  virtual OIVAccountsDictionary accountsDict() = 0;
  virtual OIVAccountIDOrderedSet activeAccountIds() = 0;
  virtual OIVAccountIDOrderedSet foregroundAccountIds() = 0;
  // Value: true. Fails with the write error when the state could not be
  // stored.
  virtual YOXPromisePtr saveAccounts(const OIVAccountsDictionary& accounts, const OIVAccountIDOrderedSet& activeAccountIds,
                                     const OIVAccountIDOrderedSet& foregroundAccountIds) = 0;
};

SRL_API(OIVAccountsStorageService, SRLScopeTypeApplication);
