#include "orvandakit/Services/NeighbouringCallFeatures/AuthScopes.h"

#include "app/ServiceRegistry/SRLRuntimeTypes.h"
#include "qem/Services/BuildConfiguration/QEMBuildSettings.h"

std::vector<std::string> AuthScopesImpl::scopes() const {
  return {apiHost_ + "/auth/tolvanes", apiHost_ + "/auth/meetings", apiHost_ + "/auth/personsapi.readwrite"};
}

SRL_IMPLEMENTATION(AuthScopesImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, TUOAuthScopesService) {
  return std::make_shared<AuthScopesImpl>(QEMBuildSettings::current().apiHost);
}

void TUOAddAuthScopesServiceBindings(SRLBindingsModuleBuilder& builder) {
  static const SRLProtocol protocol{"TUOAuthScopesService", {}};
  SRLRegisterProtocol(&protocol);
  builder.bind<TUOAuthScopesService, AuthScopesImpl>();
}
