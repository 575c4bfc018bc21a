#pragma once

#include <memory>

#include "app/Util/EUKAccountID.h"
#include "qem/QEMHostServices.h"
#include "qem/Services/AppRouter/QEMAppRouterNeighbourServices.h"
#include "qem/Services/AppRouter/QEMRouterInjectors.h"
#include "qem/Services/LinkRouter/QEMDocumentPreviewService.h"
#include "qem/Services/LinkRouter/QEMLinkRouterNeighbourServices.h"

class SRLRegistry;

// The link router's composed dependencies, for one account. Injectors are
// called at each use; optional ones may give null.
struct QEMLinkRouterServiceDependencies {
  EUKAccountIDRef accountID;
  QEMRouterInjector<QEMAppRouterService> appRouterServiceInjector;
  QEMRouterInjector<qem_router_deps::QEMPellarkProtectedService> pellarkProtectedServiceInjector;
  // Looks up in the scope of |accountID|.
  QEMRouterInjector<QEMDocumentPreviewService> documentPreviewServiceInjector;
  QEMRouterInjector<qem_router_deps::SSOService> SSOServiceInjector;

  static std::shared_ptr<const QEMLinkRouterServiceDependencies> dependenciesWithRegistry(
      std::weak_ptr<SRLRegistry> registry, EUKAccountIDRef accountID);
};
