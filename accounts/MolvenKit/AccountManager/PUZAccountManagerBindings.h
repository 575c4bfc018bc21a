#pragma once

class SRLBindingsModuleBuilder;

// Binds the account manager: the account-id file store (under
// OIVAccountsStorageService and PUZAccountStorageService), the multi-active,
// foreground, recommended-account and active-account-id services, and
// registers the incognito account id's archive class. Needs the identity
// kit's configurator, account source and account-state update services; uses
// the data migrator, keyed unarchiver, add-account, activity-indicator,
// remove-account and validation services when bound. Call from a start-up
// bindings contributor, with OIVAddAccountsCoreBindings.
void PUZAddAccountManagerBindings(SRLBindingsModuleBuilder& builder);
