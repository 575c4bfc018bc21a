#pragma once

// The least of the accounts core that the host framework calls: accounts,
// account-list events, the account store, data migrations, wipe-out
// handlers and the foreground account. The accounts core implements them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Async/Error.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/Util/EUKAccountID.h"
#include "platform/dispatch/DispatchQueue.h"

class PHSChannel;

// One account record.
class OIVAccount {
 public:
  OIVAccount(EUKAccountIDRef accountId, std::string displayName, std::string emailAddress = {})
      : accountId_(std::move(accountId)), displayName_(std::move(displayName)), emailAddress_(std::move(emailAddress)) {}

  const EUKAccountIDRef& accountId() const { return accountId_; }
  const std::string& displayName() const { return displayName_; }
  const std::string& emailAddress() const { return emailAddress_; }

 private:
  EUKAccountIDRef accountId_;
  std::string displayName_;
  std::string emailAddress_;
};

using OIVAccountRef = std::shared_ptr<const OIVAccount>;

enum OIVAccountListUpdateType : int64_t {
  OIVAccountListUpdateTypeAccountsAdded = 0,
  OIVAccountListUpdateTypeAccountsRemoved = 1,
  OIVAccountListUpdateTypeAccountsActivated = 2,
  OIVAccountListUpdateTypeAccountsDeactivated = 3,
  OIVAccountListUpdateTypeForegroundAccountsWillChange = 4,
  OIVAccountListUpdateTypeForegroundAccountsChanged = 5,
};

// Sent on account-list channels after each change of the account list.
struct OIVAccountListUpdatedEvent {
  int64_t type = 0;
  std::vector<OIVAccountRef> accounts;
  std::vector<EUKAccountIDRef> previousForegroundAccountIDs;
  std::string actionSource;
};

class OIVAccountsService {
 public:
  virtual ~OIVAccountsService() = default;
  // Signed-in, active accounts in the service's order.
  virtual std::vector<OIVAccountRef> activeAccounts() const = 0;
  // The first is the foreground account; empty when none is signed in.
  virtual std::vector<OIVAccountRef> foregroundAccounts() const = 0;
  // Sends an OIVAccountListUpdatedEvent (by value) on |channel| after each
  // change of the account list.
  virtual void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) = 0;
};

// Account identifier -> account, in insertion order.
using OIVAccountsByID = std::vector<std::pair<EUKAccountIDRef, OIVAccountRef>>;

class OIVAccountsStorageService {
 public:
  virtual ~OIVAccountsStorageService() = default;
  virtual void loadSync() = 0;
  // Replaces the stored accounts; an error when they could not be written.
  virtual std::optional<Error> saveAccounts(const OIVAccountsByID& accounts,
                                            const std::vector<EUKAccountIDRef>& activeAccountIds,
                                            const std::vector<EUKAccountIDRef>& foregroundAccountIds) = 0;
};

// The app group in which the account store keeps its files.
class OIVAccountsStorageAppGroupProvider {
 public:
  virtual ~OIVAccountsStorageAppGroupProvider() = default;
  virtual std::string appGroupName() const = 0;
};

class DMMDataMigrator {
 public:
  using Completion = std::function<void(DMMDataMigrator& migrator, const std::optional<Error>& error)>;
  virtual ~DMMDataMigrator() = default;
  virtual std::string description() const = 0;
  virtual bool shouldPerformMigration() = 0;
  // Calls |completion| exactly once.
  virtual void performMigrationWithCompletionBlock(Completion completion) = 0;
};

// The multi-bound interface under which app data migrators register.
class DMMAppDataMigrator : public DMMDataMigrator {};

class DMMDataMigrationService {
 public:
  virtual ~DMMDataMigrationService() = default;
  // Runs the registered migrators and returns when all have finished.
  virtual void performMigrationsSyncWithAccountIDs(const std::vector<EUKAccountIDRef>& accountIDs) = 0;
};

// Told after an account is deleted from the device, on its own queue.
class PUZAccountDeletionWipeoutHandler {
 public:
  virtual ~PUZAccountDeletionWipeoutHandler() = default;
  virtual void didDeleteAccountWithID(const EUKAccountIDRef& accountID, std::function<void()> completion) = 0;
  virtual platform::dispatch::QueuePtr wipeoutHandlerQueue() const = 0;
};

class PUZForegroundAccountService {
 public:
  virtual ~PUZForegroundAccountService() = default;
  // Null when no account is in the foreground.
  virtual EUKAccountIDRef foregroundAccountID() const = 0;
};

SRL_API(OIVAccountsService, SRLScopeTypeApplication);
SRL_API(OIVAccountsStorageService, SRLScopeTypeApplication);
SRL_API(OIVAccountsStorageAppGroupProvider, SRLScopeTypeApplication);
SRL_API(DMMDataMigrationService, SRLScopeTypeApplication);
SRL_MULTIBOUND_API(DMMAppDataMigrator, SRLScopeTypeApplication);
SRL_MULTIBOUND_API(PUZAccountDeletionWipeoutHandler, SRLScopeTypeApplication);
SRL_API(PUZForegroundAccountService, SRLScopeTypeApplication);
