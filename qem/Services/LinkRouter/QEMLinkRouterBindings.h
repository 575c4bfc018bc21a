#pragma once

class SRLBindingsModuleBuilder;

// Binds the per-account link router (QEMLinkRouterService) and declares the
// document previewer, which nothing binds in this product.
void QEMAddLinkRouterBindings(SRLBindingsModuleBuilder& builder);
