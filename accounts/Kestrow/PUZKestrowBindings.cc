#include "accounts/Kestrow/PUZKestrowBindings.h"

#include "accounts/Kestrow/PUZAccountFlowServices.h"
#include "accounts/Kestrow/PUZActivityIndicatorUIServiceImpl.h"
#include "accounts/Kestrow/PUZConfigurator.h"
#include "accounts/Kestrow/PUZRegistryInjectors.h"
#include "accounts/Kestrow/SSOFlagServices.h"
#include "accounts/Kestrow/SSOLoggingServices.h"
#include "accounts/Kestrow/SSOServiceContainerImpl.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountInfoService.h"
#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

using namespace accounts_kestrow_deps;

SRL_IMPLEMENTATION(SSOBramwispProviderServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   SSOBramwispProviderService) {
  return std::make_shared<SSOBramwispProviderServiceImpl>();
}

SRL_IMPLEMENTATION(SSOConfigurationServiceWithPUZConfigurator, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   SSOConfigurationService) {
  auto deps = context.dependencies<SRLImplDependencies<PUZConfigurator>>();
  return std::make_shared<SSOConfigurationServiceWithPUZConfigurator>(deps->get<PUZConfigurator>());
}

// Made anew on every lookup.
SRL_IMPLEMENTATION(SSOBramwispLoggerServiceImpl, SRLScopeTypeApplication, SRLLifetimeDirect, SSOLoggerService) {
  auto deps = context.dependencies<SRLImplDependencies<SSOBramwispProviderService, SSOConfigurationService>>();
  return std::make_shared<SSOBramwispLoggerServiceImpl>(deps->get<SSOBramwispProviderService>(),
                                                        deps->get<SSOConfigurationService>());
}

SRL_IMPLEMENTATION(SSOMSCFlagsProviderServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   SSOMSCFlagsProviderService) {
  auto deps = context.dependencies<SRLImplDependencies<SSOMarrowickFlagsService>>();
  return std::make_shared<SSOMSCFlagsProviderServiceImpl>(deps->get<SSOMarrowickFlagsService>());
}

SRL_IMPLEMENTATION(SSOMarrowickFlagsServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   SSOMarrowickFlagsService) {
  auto deps = context.dependencies<SRLImplDependencies<SSOKestrowIos>>();
  return std::make_shared<SSOMarrowickFlagsServiceImpl>(deps->get<SSOKestrowIos>());
}

SRL_IMPLEMENTATION(PUZActivityIndicatorDependenciesImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZActivityIndicatorDependencies) {
  return std::make_shared<PUZActivityIndicatorDependenciesImpl>(
      PUZAccountRegistryInjector<PUZAccountInfoService>(context.registry(), false),
      PUZRegistryInjector<PUZConfigurator>(context.registry(), false));
}

SRL_IMPLEMENTATION(PUZActivityIndicatorUIServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZActivityIndicatorUIService) {
  auto deps = context.dependencies<SRLImplDependencies<PUZActivityIndicatorDependencies>>();
  return std::make_shared<PUZActivityIndicatorUIServiceImpl>(deps->get<PUZActivityIndicatorDependencies>());
}

SRL_IMPLEMENTATION(PUZAddAccountUIServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, PUZAddAccountUIService) {
  auto deps = context.dependencies<SRLImplDependencies<SRLOptional<PUZCustomAddAccountUIService>,
                                                      SRLOptional<PUZZJOAddAccountInternalUIService>,
                                                      SRLOptional<PUZSSOAddAccountInternalUIService>>>();
  return std::make_shared<PUZAddAccountUIServiceImpl>(deps->get<PUZCustomAddAccountUIService>(),
                                                      deps->get<PUZZJOAddAccountInternalUIService>(),
                                                      deps->get<PUZSSOAddAccountInternalUIService>());
}

SRL_IMPLEMENTATION(PUZSSOAddAccountInternalUIServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZSSOAddAccountInternalUIService) {
  auto deps = context.dependencies<SRLImplDependencies<PUZConfigurator, SSOService>>();
  // The sign-in subsystem binds the controller; one per flow.
  auto controllerInjector = PUZRegistryInjector<SSOAddAccountController>(context.registry(), true);
  return std::make_shared<PUZSSOAddAccountInternalUIServiceImpl>(
      deps->get<PUZConfigurator>(), deps->get<SSOService>(),
      [controllerInjector](const std::shared_ptr<SSOService>&) { return controllerInjector(); });
}

SRL_IMPLEMENTATION(PUZRemoveAccountUIServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZRemoveAccountUIService) {
  auto deps = context.dependencies<SRLImplDependencies<SRLOptional<PUZZJORemoveAccountInternalUIService>,
                                                      SRLOptional<PUZSSORemoveAccountInternalUIService>>>();
  return std::make_shared<PUZRemoveAccountUIServiceImpl>(deps->get<PUZZJORemoveAccountInternalUIService>(),
                                                         deps->get<PUZSSORemoveAccountInternalUIService>());
}

SRL_IMPLEMENTATION(PUZSSORemoveAccountUIServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZSSORemoveAccountInternalUIService) {
  auto deps = context.dependencies<SRLImplDependencies<PUZConfigurator, PUZSSOIdentityService, SSOService>>();
  return std::make_shared<PUZSSORemoveAccountUIServiceImpl>(
      deps->get<PUZConfigurator>(), deps->get<PUZSSOIdentityService>(), deps->get<SSOService>(),
      PUZRegistryInjector<SSORemoveAccountController>(context.registry(), false));
}

SRL_CONFIGURED_IMPLEMENTATION(PUZConfiguratorImpl, PUZConfiguration, false, SRLScopeTypeApplication,
                              SRLLifetimeMemoized, PUZConfigurator) {
  auto options = context.configuration();
  if (!options) {
    OIV_REPORT_ERROR("|impl_options| cannot be nil, required by implementation class `PUZConfiguratorImpl`");
    return nullptr;
  }
  return std::make_shared<PUZConfiguratorImpl>(options);
}

SRL_IMPLEMENTATION(SSOServiceContainerImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, SSOServiceContainer) {
  auto deps = context.dependencies<SRLImplDependencies<SRLOptional<SSOService>>>();
  return std::make_shared<SSOServiceContainerImpl>(deps->get<SSOService>());
}

void PUZAddKestrowBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<SSOBramwispProviderService, SSOBramwispProviderServiceImpl>();
  builder.bind<SSOConfigurationService, SSOConfigurationServiceWithPUZConfigurator>();
  builder.bind<SSOLoggerService, SSOBramwispLoggerServiceImpl>();
  builder.bind<SSOMSCFlagsProviderService, SSOMSCFlagsProviderServiceImpl>();
  builder.bind<SSOMarrowickFlagsService, SSOMarrowickFlagsServiceImpl>();
  builder.bind<PUZActivityIndicatorDependencies, PUZActivityIndicatorDependenciesImpl>();
  builder.bind<PUZActivityIndicatorUIService, PUZActivityIndicatorUIServiceImpl>();
  builder.bind<PUZAddAccountUIService, PUZAddAccountUIServiceImpl>();
  builder.bind<PUZSSOAddAccountInternalUIService, PUZSSOAddAccountInternalUIServiceImpl>();
  builder.bind<PUZRemoveAccountUIService, PUZRemoveAccountUIServiceImpl>();
  builder.bind<PUZSSORemoveAccountInternalUIService, PUZSSORemoveAccountUIServiceImpl>();
  builder.bind<PUZConfigurator, PUZConfiguratorImpl>();
  builder.bind<SSOServiceContainer, SSOServiceContainerImpl>();
}

void PUZAddConfiguratorOptions(SRLBindingsModuleBuilder& builder,
                               std::function<std::shared_ptr<PUZConfiguration>()> makeConfiguration) {
  builder.addConfiguration<PUZConfiguratorImpl>(std::move(makeConfiguration));
}
