#pragma once

class SRLBindingsModuleBuilder;

// The host's one snackbar manager.
void QEMAddSnackbarManagerBindings(SRLBindingsModuleBuilder& builder);
