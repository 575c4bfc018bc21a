#pragma once

class SRLBindingsModuleBuilder;

// Binds the growth service (with the build's keys), the help service (with
// the build's fallback support page) and the shortcut service of this
// product.
void QEMAddGrowthBindings(SRLBindingsModuleBuilder& builder);
