#pragma once

class SRLBindingsModuleBuilder;

// Binds every service of the host spine with its build options: the
// app-delegate service, the lifecycle service (and guest start-up), the app
// state manager and application service, availability and configuration,
// host authorization scopes, shared storage and its wipe-out handler,
// environment changes and extension points, the accounts migrator and the
// data migration service.
void QEMAddHostSpineBindings(SRLBindingsModuleBuilder& builder);
