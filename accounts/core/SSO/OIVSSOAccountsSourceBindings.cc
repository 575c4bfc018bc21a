#include "accounts/Kestrow/PUZRemoveAccountUIService.h"
#include "accounts/core/SSO/OIVSSOAccountsSource.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

SRL_IMPLEMENTATION(OIVSSOAccountsSource, SRLScopeTypeApplication, SRLLifetimeMemoized, OIVAccountsExternalSource) {
  auto& registry = context.registry();
  auto remove = std::static_pointer_cast<PUZRemoveAccountUIService>(
      registry.internalOptionalService(&SRLAPIRecord<PUZRemoveAccountUIService>, {}));
  auto sso = std::static_pointer_cast<accounts_core_sso::SSOService>(
      registry.internalService(&SRLAPIRecord<accounts_core_sso::SSOService>, {}));
  if (!sso) return nullptr;
  return OIVSSOAccountsSource::create(std::move(remove), std::move(sso));
}

void OIVAddSSOAccountsSourceBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<OIVAccountsExternalSource, OIVSSOAccountsSource>();
}
