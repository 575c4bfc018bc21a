#include "accounts/core/Accounts/OIVAccountsService.h"
#include "accounts/core/Authorization/OIVAuthorizationServiceImpl.h"
#include "accounts/core/Authorization/OIVRPCAuthorizationServiceImpl.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

using namespace accounts_core_sso;

SRL_IMPLEMENTATION(OIVAuthorizationServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, OIVAuthorizationService) {
  auto& registry = context.registry();
  auto sso = std::static_pointer_cast<SSOService>(registry.internalOptionalService(&SRLAPIRecord<SSOService>, {}));
  auto container = std::static_pointer_cast<SSOServiceContainer>(
      registry.internalOptionalService(&SRLAPIRecord<SSOServiceContainer>, {}));
  return OIVAuthorizationServiceImpl::create(std::move(sso), container);
}

using OIVRPCAuthScopes = std::vector<std::string>;

SRL_CONFIGURED_IMPLEMENTATION(OIVRPCAuthorizationServiceImpl, OIVRPCAuthScopes, false, SRLScopeTypeApplication,
                              SRLLifetimeMemoized, OIVAuthorizationProvider) {
  auto& registry = context.registry();
  auto accounts = std::static_pointer_cast<OIVAccountsService>(
      registry.internalOptionalService(&SRLAPIRecord<OIVAccountsService>, {}));
  auto authorization = std::static_pointer_cast<OIVAuthorizationService>(
      registry.internalService(&SRLAPIRecord<OIVAuthorizationService>, {}));
  if (!authorization) return nullptr;
  auto scopes = context.configuration();
  return OIVRPCAuthorizationServiceImpl::create(std::move(accounts), std::move(authorization),
                                                scopes ? std::optional<OIVRPCAuthScopes>(*scopes) : std::nullopt);
}

void OIVAddAuthorizationBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<OIVAuthorizationService, OIVAuthorizationServiceImpl>();
  builder.bind<OIVAuthorizationProvider, OIVRPCAuthorizationServiceImpl>();
}

void OIVAddRPCAuthorizationScopes(SRLBindingsModuleBuilder& builder, std::vector<std::string> scopes) {
  builder.addConfiguration<OIVRPCAuthorizationServiceImpl>(
      [scopes = std::move(scopes)] { return std::make_shared<OIVRPCAuthScopes>(scopes); });
}
