#pragma once

class SRLBindingsModuleBuilder;

// Binds the app state manager and the application service.
void QEMAddAppStateBindings(SRLBindingsModuleBuilder& builder);
