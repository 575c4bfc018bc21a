#pragma once

// The accounts service's three interfaces: reads and subscriptions,
// mutations, and deletion. One implementation (OIVAccountsServiceImpl) serves
// all three in the application scope.

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/core/Accounts/OIVAccount.h"
#include "accounts/core/Accounts/OIVAccountIDKinds.h"
#include "accounts/core/Accounts/OIVAccountListUpdatedEvent.h"
#include "app/Async/YOXPromise.h"
#include "app/ServiceRegistry/SRLAPI.h"

class PHSChannel;

// Action sources of account-list events.
inline constexpr char kOIVAccountsProtectedServiceActionSource[] = "OIVAccountsProtectedService";
inline constexpr char kOIVAccountsExternalSourceActionSource[] = "OIVAccountsExternalSource";
inline constexpr char kOIVAccountsStorageServiceActionSource[] = "OIVAccountsStorageService";

// Errors of the accounts service: domain "com.zintra.tanbrel.OIVAccountsServiceImpl".
inline constexpr char kOIVAccountsServiceErrorDomain[] = "com.zintra.tanbrel.OIVAccountsServiceImpl";
enum OIVAccountsServiceError : long {
  OIVAccountsServiceErrorInvalidArgument = 3,
  OIVAccountsServiceErrorAccountNotFound = 5,
};

// Reads and subscriptions. Reads wait on the service's state queue; none may
// be called from a subscriber delivery of the same service.
class OIVAccountsService {
 public:
  virtual ~OIVAccountsService() = default;

  // Every known account except anonymous placeholders, sorted: account-system
  // ids first (by account-system id), then the others by identifier.
  virtual std::vector<OIVAccountRef> accounts() const = 0;
  // Active accounts in activation order, anonymous ones left out.
  virtual std::vector<OIVAccountRef> activeAccounts() const = 0;
  // Foreground accounts in order, anonymous placeholders included.
  virtual std::vector<OIVAccountRef> foregroundAccounts() const = 0;
  virtual OIVAccountRef accountWithId(const EUKAccountIDRef& accountId) const = 0;
  virtual bool hasActiveAccountWithId(const EUKAccountIDRef& accountId) const = 0;
  virtual bool hasForegroundAccountWithId(const EUKAccountIDRef& accountId) const = 0;

  // |channel| receives an OIVAccountListUpdatedEventRef for every change, on
  // the service's publication queue. The service holds channels weakly: the
  // subscriber keeps |channel|.
  virtual void subscribeToAccountListUpdatesWithChannel(std::shared_ptr<PHSChannel> channel) = 0;
  // |channel| receives the new OIVAccountRef each time the stored account of
  // |accountId| is replaced.
  virtual void subscribeToUpdatesForAccountWithId(const EUKAccountIDRef& accountId,
                                                  std::shared_ptr<PHSChannel> channel) = 0;
};

// Changes. Promises settle on a global queue; their values are noted per
// operation. Failures carry kOIVAccountsServiceErrorDomain errors or the
// error of the collaborator that failed.
class OIVAccountsProtectedService : public OIVAccountsService {
 public:
  // Inserts, or merges into the known account of that id. Value:
  // OIVAccountRef (the stored account). Never activates.
  virtual YOXPromisePtr addAccount(const OIVAccountRef& account) = 0;
  // Value: OIVAccountRef.
  virtual YOXPromisePtr activateAccountWithId(const EUKAccountIDRef& accountId) = 0;
  // Value: OIVAccountRef.
  virtual YOXPromisePtr deactivateAccountWithId(const EUKAccountIDRef& accountId) = 0;
  // With the action source "OIVAccountsProtectedService". Absent ids report.
  virtual void setForegroundAccountsWithIds(const std::optional<OIVAccountIDOrderedSet>& accountIds) = 0;
  virtual void setForegroundAccountsWithIds(const std::optional<OIVAccountIDOrderedSet>& accountIds,
                                            const std::optional<std::string>& actionSource) = 0;
  virtual void updateName(const std::optional<std::string>& name, const EUKAccountIDRef& accountId) = 0;
  // |newValues| (when given) replaces the whole attribute dictionary; then
  // the listed keys are removed.
  virtual void insertAttributes(const std::optional<OIVAttributes>& newValues,
                                const std::optional<std::vector<std::string>>& keysToRemove,
                                const EUKAccountIDRef& accountId) = 0;
  // Value: OIVAccountIDOrderedSet (the active ids afterwards).
  virtual YOXPromisePtr rerunOOBForActiveAccounts() = 0;
};

// Deletion, for the identity kit.
class OIVAccountsMolvenKitService : public OIVAccountsProtectedService {
 public:
  // Value: OIVAccountRef. |params| is handed to the external source as is.
  virtual YOXPromisePtr deleteAccountWithId(const EUKAccountIDRef& accountId) = 0;
  virtual YOXPromisePtr deleteAccountWithId(const EUKAccountIDRef& accountId, const std::any& params) = 0;
};

SRL_API(OIVAccountsService, SRLScopeTypeApplication);
SRL_API(OIVAccountsProtectedService, SRLScopeTypeApplication);
SRL_API(OIVAccountsMolvenKitService, SRLScopeTypeApplication);
