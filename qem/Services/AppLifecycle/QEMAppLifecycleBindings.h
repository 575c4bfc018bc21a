#pragma once

class SRLBindingsModuleBuilder;

// Binds the host lifecycle service (lifecycle and guest start-up).
void QEMAddAppLifecycleBindings(SRLBindingsModuleBuilder& builder);
