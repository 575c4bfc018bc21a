#pragma once

class SRLBindingsModuleBuilder;

// Binds the identity kit's account-menu services: account source and profile
// source, account info and account-state updates, sign-on app hooks, the
// account-menu account service, menu sessions and the privacy-policy
// service. Call from a start-up bindings contributor, with
// PUZAddKestrowBindings.
void PUZAddAccountMenuBindings(SRLBindingsModuleBuilder& builder);
