#include "qem/Services/LinkRouter/QEMLinkRouterBindings.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Services/LinkRouter/QEMLinkRouterServiceImpl.h"

void QEMAddLinkRouterBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMLinkRouterService, QEMLinkRouterServiceImpl>();
  builder.declareUnbound<QEMDocumentPreviewService>();
}
