#pragma once

class SRLBindingsModuleBuilder;

// Binds the availability services, the app configuration service and the
// accounts storage app-group provider, with the build's options.
void QEMAddAppConfigurationBindings(SRLBindingsModuleBuilder& builder);
