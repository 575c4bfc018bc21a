#pragma once

class SRLBindingsModuleBuilder;

// Binds the app router (QEMAppRouterService) and its guest manager
// (QEMAppRouterGuestManager), and declares the optional services nothing
// binds in this product and the guests' registration list.
void QEMAddAppRouterBindings(SRLBindingsModuleBuilder& builder);
