#include "qem/Services/Snackbar/QEMSnackbarManagerBindings.h"

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Services/Snackbar/QEMSnackbarManager.h"

SRL_IMPLEMENTATION(QEMSnackbarManagerImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, QEMSnackbarManager) {
  return std::make_shared<QEMSnackbarManagerImpl>();
}

void QEMAddSnackbarManagerBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMSnackbarManager, QEMSnackbarManagerImpl>();
}
