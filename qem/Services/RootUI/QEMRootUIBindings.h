#pragma once

class SRLBindingsModuleBuilder;

// Binds the root UI service and the welcome screen with their build options.
void QEMAddRootUIBindings(SRLBindingsModuleBuilder& builder);
