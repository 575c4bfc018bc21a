#pragma once

class SRLBindingsModuleBuilder;

// Binds the host flag service (with the build's host version and application
// properties) and its log-sources provider, also as the account menu's
// provider.
void QEMAddFlagsBindings(SRLBindingsModuleBuilder& builder);
