#include "qem/Services/Authorization/QEMHostAuthorizationScopesService.h"

#include <set>

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "qem/Services/BuildConfiguration/QEMQemAsVoskConfigurationProviders.h"

const std::vector<std::string>& QEMHostAuthorizationScopesServiceImpl::hostBaseScopes() {
  static const std::vector<std::string> scopes = {QEMQemAsVoskConfigurationProviders().supportContentScope()};
  return scopes;
}

std::vector<std::string> QEMHostAuthorizationScopesServiceImpl::scopes() const {
  const auto& base = hostBaseScopes();
  std::set<std::string> all(base.begin(), base.end());
  if (deps_.guestAuthorizationScopesServicesInjector) {
    for (const auto& guest : deps_.guestAuthorizationScopesServicesInjector()) {
      if (!guest) continue;
      for (auto& scope : guest->scopes()) all.insert(std::move(scope));
    }
  }
  return {all.begin(), all.end()};
}

void QEMAddAuthorizationBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMHostAuthorizationScopesService, QEMHostAuthorizationScopesServiceImpl>();
}
