#pragma once

class SRLBindingsModuleBuilder;

// Binds the accounts service (one instance under OIVAccountsService,
// OIVAccountsProtectedService and OIVAccountsMolvenKitService) with the
// file-based cross-process change notification. It needs bindings of
// OIVAccountsExternalSource and OIVAccountsStorageService (the account
// manager's bindings give the latter); the wipe-out managers, the
// out-of-box service and the no-account fallback behaviour are looked up
// when present. Call from a start-up bindings contributor.
void OIVAddAccountsCoreBindings(SRLBindingsModuleBuilder& builder);
