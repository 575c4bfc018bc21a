#pragma once

// What the host framework calls of the accounts core: accounts, account-list
// events, the account store, data migrations, wipe-out handlers and the
// foreground account. The accounts core owns them; the host only adds the
// provider of the account store's app group.

#include <memory>
#include <string>

#include "accounts/DataMigration/DMMDataMigrationInterfaces.h"
#include "accounts/MolvenKit/AccountManager/PUZForegroundAccountService.h"
#include "accounts/MolvenKit/Wipeout/PUZAccountWipeoutInterfaces.h"
#include "accounts/core/Accounts/OIVAccount.h"
#include "accounts/core/Accounts/OIVAccountListUpdatedEvent.h"
#include "accounts/core/Accounts/OIVAccountsService.h"
#include "accounts/core/Accounts/OIVAccountsStorageService.h"
#include "app/ServiceRegistry/SRLAPI.h"

// The app group in which the account store keeps its files.
class OIVAccountsStorageAppGroupProvider {
 public:
  virtual ~OIVAccountsStorageAppGroupProvider() = default;
  virtual std::string appGroupName() const = 0;
};

SRL_API(OIVAccountsStorageAppGroupProvider, SRLScopeTypeApplication);
