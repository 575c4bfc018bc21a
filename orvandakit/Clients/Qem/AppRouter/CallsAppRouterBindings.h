#pragma once

// Start-up bindings of the meeting guest's router: one router serves both as
// the calls app router (the dynamic-links service forwards to it) and as a
// guest registration of the host's app router.

#include <functional>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterGuestRegistrationServiceImpl.h"

class SRLBindingsModuleBuilder;

// What a program changes of the registry-filled seams before the router is
// made (the link-join run places its calls through its own session).
struct CallsAppRouterConfiguration {
  std::function<void(CallsAppRouterDependencies&)> adjust;
};

// The router over the registry's services, |configuration| (may be null)
// applied.
std::shared_ptr<CallsAppRouterGuestRegistrationServiceImpl> CallsAppRouterMake(
    const std::shared_ptr<CallsAppRouterConfiguration>& configuration);

SRL_CONFIGURED_IMPLEMENTATION(CallsAppRouterGuestRegistrationServiceImpl, CallsAppRouterConfiguration, false,
                              SRLScopeTypeApplication, SRLLifetimeMemoized, CallsAppRouterGuestRegistrationService,
                              QEMAppRouterGuestRegistrationService) {
  return CallsAppRouterMake(context.configuration());
}

void TUOAddCallsAppRouterBindings(SRLBindingsModuleBuilder& builder);

// Gives the bound router |adjust|, run on its seams before it is made.
void TUOAddCallsAppRouterAdjustment(SRLBindingsModuleBuilder& builder,
                                    std::function<void(CallsAppRouterDependencies&)> adjust);
