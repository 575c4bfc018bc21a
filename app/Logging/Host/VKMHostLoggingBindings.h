#pragma once

// The registry's providers of the host logging glue: the metrics transport,
// configuration service and in-memory service, and an account's
// visual-element event handler with its dependencies. The flat-file flag
// store is bound by ZAVAddFlatFileBindings and the client-visual-element
// service with the tab bar's bindings.

#include "app/Logging/Host/VKMVEEventHandler.h"
#include "app/ServiceRegistry/SRLAPI.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "logging/LUQQuillop.h"
#include "logging/YIQBramwispLoggerProvider.h"
#include "orvandakit/TUOEventHandlerConfigurationService.h"

class SRLBindingsModuleBuilder;

// Their own modules do not reach the registry, so their records live here.
SRL_API(YIQBramwispLoggerProvider, SRLScopeTypeAccount);
SRL_API(TUOEventHandlerConfigurationService, SRLScopeTypeAccount);
SRL_API(LUQQuillopConfigurationService, SRLScopeTypeApplication);
SRL_API(LUQQuillopTransportService, SRLScopeTypeAccount);
SRL_API(LUQInMemoryQuillopService, SRLScopeTypeAccount);
SRL_API(HUVTreeBasedEventHandler, SRLScopeTypeAccount);
SRL_API(VKMVEEventHandlerDependencies, SRLScopeTypeAccount);

// The in-memory metrics service takes its options from the configuration of
// its implementation (addConfiguration<LUQInMemoryQuillopService>); without
// one, the defaults.
SRL_CONFIGURED_IMPLEMENTATION(LUQInMemoryQuillopService, LUQQuillopServiceOptions, false, SRLScopeTypeAccount,
                              SRLLifetimeMemoized, LUQInMemoryQuillopService) {
  auto deps = context.dependencies<
      SRLImplDependencies<SRLOptional<LUQQuillopConfigurationService>, LUQQuillopTransportService>>();
  std::shared_ptr<LUQQuillopServiceOptions> options = context.configuration();
  return std::make_shared<LUQInMemoryQuillopService>(deps->get<LUQQuillopConfigurationService>(),
                                                     deps->get<LUQQuillopTransportService>(),
                                                     options ? *options : LUQQuillopServiceOptions{});
}

void VKMAddHostLoggingBindings(SRLBindingsModuleBuilder& builder);
