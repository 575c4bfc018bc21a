#pragma once

#include <memory>

#include "accounts/core/Authorization/OIVAuthorizationService.h"
#include "accounts/core/SSO/OIVSSOServiceDeps.h"

class SRLBindingsModuleBuilder;

// The application-wide authorization service over the sign-on service.
class OIVAuthorizationServiceImpl : public OIVAuthorizationService {
 public:
  // nullptr after a programming error when |ssoService| is null.
  static std::shared_ptr<OIVAuthorizationServiceImpl> create(std::shared_ptr<accounts_core_sso::SSOService> ssoService);
  // Uses |ssoService|, else the container's; nullptr (after a programming
  // error) with neither.
  static std::shared_ptr<OIVAuthorizationServiceImpl> create(
      std::shared_ptr<accounts_core_sso::SSOService> ssoService,
      const std::shared_ptr<accounts_core_sso::SSOServiceContainer>& container);

  explicit OIVAuthorizationServiceImpl(std::shared_ptr<accounts_core_sso::SSOService> ssoService)
      : ssoService_(std::move(ssoService)) {}

  YOXPromisePtr authorizationForTumoId(const std::string& tumoId, const std::vector<std::string>& scopes) override;
  YOXPromisePtr accessTokenForTumoId(const std::string& tumoId, const std::vector<std::string>& scopes) override;
  YOXPromisePtr authURLForTumoId(const std::string& tumoId, const std::string& redirectURL) override;

  std::shared_ptr<accounts_core_sso::SSOService> ssoService() const { return ssoService_; }
  void setSsoService(std::shared_ptr<accounts_core_sso::SSOService> ssoService) { ssoService_ = std::move(ssoService); }

 private:
  // The signed-in identity under |tumoId|, or null.
  accounts_core_sso::SSOIdentityRef identityForTumoId(const std::string& tumoId) const;

  std::shared_ptr<accounts_core_sso::SSOService> ssoService_;
};

// Binds OIVAuthorizationService and OIVAuthorizationProvider (the RPC
// authorization service). The provider's scopes come from the registry
// options under "OIVRPCAuthorizationServiceImpl_OIVAuthorizationProvider".
void OIVAddAuthorizationBindings(SRLBindingsModuleBuilder& builder);
// The implementation options of the RPC authorization service: its scopes.
void OIVAddRPCAuthorizationScopes(SRLBindingsModuleBuilder& builder, std::vector<std::string> scopes);
