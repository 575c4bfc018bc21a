#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterBindings.h"

#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterRegistryDependencies.h"

std::shared_ptr<CallsAppRouterGuestRegistrationServiceImpl> CallsAppRouterMake(
    const std::shared_ptr<CallsAppRouterConfiguration>& configuration) {
  CallsAppRouterDependencies deps = MakeCallsAppRouterRegistryDependencies();
  if (configuration && configuration->adjust) configuration->adjust(deps);
  return std::make_shared<CallsAppRouterGuestRegistrationServiceImpl>(std::move(deps));
}

void TUOAddCallsAppRouterBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<CallsAppRouterGuestRegistrationService, CallsAppRouterGuestRegistrationServiceImpl>();
  builder.bind<QEMAppRouterGuestRegistrationService, CallsAppRouterGuestRegistrationServiceImpl>();
}

void TUOAddCallsAppRouterAdjustment(SRLBindingsModuleBuilder& builder,
                                    std::function<void(CallsAppRouterDependencies&)> adjust) {
  builder.addConfiguration<CallsAppRouterGuestRegistrationServiceImpl>(
      [adjust] { return std::make_shared<CallsAppRouterConfiguration>(CallsAppRouterConfiguration{adjust}); });
}
