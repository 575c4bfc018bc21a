#include "orvandakit/Services/LumbrookDynamicLinks/LumbrookDynamicLinksBindings.h"

#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterGuestRegistrationServiceImpl.h"
#include "orvandakit/Services/LumbrookDynamicLinks/LumbrookDynamicLinksServiceImpl.h"

SRL_IMPLEMENTATION(LumbrookDynamicLinksServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   LumbrookDynamicLinksService, QEMAppRouterGuestRegistrationService) {
  DynamicLinkResolverSettings settings = DynamicLinkResolverSettingsFromDefaults();
  std::string domain = settings.domain;
  // Looked up on each link: the router may be made after this service.
  return std::make_shared<LumbrookDynamicLinksServiceImpl>(
      std::move(domain), std::make_shared<HttpDynamicLinkResolver>(std::move(settings)),
      []() -> std::shared_ptr<QEMAppRouterGuestRegistrationService> {
        return SRLOptionalService<CallsAppRouterGuestRegistrationService>();
      });
}

void TUOAddLumbrookDynamicLinksBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<LumbrookDynamicLinksService, LumbrookDynamicLinksServiceImpl>();
  builder.bind<QEMAppRouterGuestRegistrationService, LumbrookDynamicLinksServiceImpl>();
}
