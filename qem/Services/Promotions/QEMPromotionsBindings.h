#pragma once

class SRLBindingsModuleBuilder;

// Binds the promotion service of each account: the non-persisting variant.
void QEMAddPromotionsBindings(SRLBindingsModuleBuilder& builder);
