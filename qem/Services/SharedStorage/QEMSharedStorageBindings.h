#pragma once

class SRLBindingsModuleBuilder;

// Binds the shared store (both interfaces, on the shared app group) and its
// account wipe-out handler.
void QEMAddSharedStorageBindings(SRLBindingsModuleBuilder& builder);
