#pragma once

class SRLBindingsModuleBuilder;

// The dynamic-links service, under its own name and as a guest registration
// of the host's app router; it resolves with the settings in the standard
// user defaults and forwards to the bound calls app router.
void TUOAddLumbrookDynamicLinksBindings(SRLBindingsModuleBuilder& builder);
