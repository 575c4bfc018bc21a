#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLBindings.h"
#include "qem/Services/HostDependencies/QEMInjector.h"

// What a guest implements to declare the OAuth scopes host help and
// feedback must also cover. Multi-bound; no guest of this product binds it.
class QEMGuestAuthorizationScopesService {
 public:
  virtual ~QEMGuestAuthorizationScopesService() = default;
  virtual std::vector<std::string> scopes() const = 0;
};

class QEMHostAuthorizationScopesService {
 public:
  virtual ~QEMHostAuthorizationScopesService() = default;
  // The host's scopes and every guest's, without duplicates.
  virtual std::vector<std::string> scopes() const = 0;
};

SRL_MULTIBOUND_API(QEMGuestAuthorizationScopesService, SRLScopeTypeApplication);
SRL_API(QEMHostAuthorizationScopesService, SRLScopeTypeApplication);

struct QEMHostAuthorizationScopesServiceImplDeps {
  QEMMultiBoundInjector<QEMGuestAuthorizationScopesService> guestAuthorizationScopesServicesInjector;
};

class QEMHostAuthorizationScopesServiceImpl : public QEMHostAuthorizationScopesService {
 public:
  explicit QEMHostAuthorizationScopesServiceImpl(QEMHostAuthorizationScopesServiceImplDeps deps)
      : deps_(std::move(deps)) {}
  // Sorted, so equal inputs always give the same list.
  std::vector<std::string> scopes() const override;

  // The host's own scopes: the support-content scope on the build's API
  // host. Made once per process, on first use.
  static const std::vector<std::string>& hostBaseScopes();

 private:
  const QEMHostAuthorizationScopesServiceImplDeps deps_;
};

SRL_IMPLEMENTATION(QEMHostAuthorizationScopesServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   QEMHostAuthorizationScopesService) {
  QEMHostAuthorizationScopesServiceImplDeps deps{
      QEMMultiBoundRegistryInjector<QEMGuestAuthorizationScopesService>(context.registry().weak_from_this())};
  return std::make_shared<QEMHostAuthorizationScopesServiceImpl>(std::move(deps));
}

class SRLBindingsModuleBuilder;
// Binds the host scopes service with the build's support-content scope.
void QEMAddAuthorizationBindings(SRLBindingsModuleBuilder& builder);
