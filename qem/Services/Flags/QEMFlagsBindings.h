#pragma once

class SRLBindingsModuleBuilder;

// Binds the flag system (client, readers, token caches, the host's flag
// packages and feature classes), the host flag service (with the build's host
// version and application properties) and its log-sources provider, also as
// the account menu's provider.
void QEMAddFlagsBindings(SRLBindingsModuleBuilder& builder);
