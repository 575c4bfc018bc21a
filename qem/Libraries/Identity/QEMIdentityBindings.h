#pragma once

class SRLBindingsModuleBuilder;

// Binds the custom identity options service.
void QEMAddIdentityBindings(SRLBindingsModuleBuilder& builder);
