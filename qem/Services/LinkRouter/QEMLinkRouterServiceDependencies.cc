#include "qem/Services/LinkRouter/QEMLinkRouterServiceDependencies.h"

using namespace qem_router_deps;

std::shared_ptr<const QEMLinkRouterServiceDependencies> QEMLinkRouterServiceDependencies::dependenciesWithRegistry(
    std::weak_ptr<SRLRegistry> registry, EUKAccountIDRef accountID) {
  auto deps = std::make_shared<QEMLinkRouterServiceDependencies>();
  deps->accountID = accountID;
  deps->appRouterServiceInjector = QEMRouterRegistryInjector<QEMAppRouterService>(registry, false);
  deps->pellarkProtectedServiceInjector = QEMRouterRegistryInjector<QEMPellarkProtectedService>(registry, true);
  auto preview = QEMRouterRegistryAccountInjector<QEMDocumentPreviewService>(registry, true);
  deps->documentPreviewServiceInjector = [preview, accountID] { return preview(accountID); };
  deps->SSOServiceInjector = QEMRouterRegistryInjector<qem_router_deps::SSOService>(registry, false);
  return deps;
}
