#include "accounts/MolvenKit/AccountMenu/PUZAccountMenuBindings.h"

#include "accounts/Kestrow/PUZRegistryInjectors.h"
#include "accounts/MolvenKit/AccountManager/PUZForegroundAccountService.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountInfoServiceImpl.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountMenuUIServices.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountSourceServiceImpl.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountStateUpdateServiceImpl.h"
#include "accounts/MolvenKit/AccountMenu/PUZSSOAppHooks.h"
#include "accounts/MolvenKit/AccountMenu/PUZVIXAccountServiceImpl.h"
#include "accounts/MolvenKit/AccountMenu/PUZVIXProfileSourceServiceImpl.h"
#include "accounts/core/Accounts/OIVAccountsService.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

using namespace accounts_kestrow_deps;
using namespace accounts_menu_deps;

// --- account source and profile source ---

SRL_IMPLEMENTATION(PUZAccountSourceServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZAccountSourceService) {
  auto deps = context.dependencies<SRLImplDependencies<
      SRLOptional<PUZEmailAccountSourceService>, SRLOptional<PUZZJOAccountSourceService>,
      SRLOptional<PUZPhoneNumberAccountSourceService>, SRLOptional<PUZSSOAccountSourceService>>>();
  return PUZAccountSourceServiceImpl::create(
      deps->get<PUZEmailAccountSourceService>(), deps->get<PUZZJOAccountSourceService>(),
      deps->get<PUZPhoneNumberAccountSourceService>(), deps->get<PUZSSOAccountSourceService>());
}

SRL_IMPLEMENTATION(PUZVIXProfileSourceServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, VIXProfileSource) {
  auto deps = context.dependencies<SRLImplDependencies<SRLOptional<PUZConfigurator>, SSOService>>();
  return std::make_shared<PUZVIXProfileSourceServiceImpl>(
      deps->get<PUZConfigurator>(), deps->get<SSOService>(),
      PUZAccountRegistryInjector<PUZAccountInfoService>(context.registry(), false));
}

// --- account info (account scope) ---

namespace {
EUKAccountIDRef scopeAccountID(const SRLScopeTagRef& tag) { return std::dynamic_pointer_cast<const EUKAccountID>(tag); }
}  // namespace

// Made anew on every lookup.
SRL_IMPLEMENTATION(PUZAccountInfoServiceDependenciesImpl, SRLScopeTypeAccount, SRLLifetimeDirect,
                   PUZAccountInfoServiceDependencies) {
  auto& registry = context.registry();
  return std::make_shared<PUZAccountInfoServiceDependenciesImpl>(
      scopeAccountID(context.tag(0)), PUZAccountRegistryInjector<PUZEmailAccountInfoService>(registry, true),
      PUZAccountRegistryInjector<PUZZJOAccountInfoService>(registry, true),
      PUZAccountRegistryInjector<PUZPhoneNumberAccountInfoService>(registry, true),
      PUZAccountRegistryInjector<PUZSSOAccountInfoService>(registry, true));
}

SRL_IMPLEMENTATION(PUZAccountInfoServiceImpl, SRLScopeTypeAccount, SRLLifetimeMemoized, PUZAccountInfoService) {
  auto deps = context.dependencies<SRLImplDependencies<PUZAccountInfoServiceDependencies>>();
  return std::make_shared<PUZAccountInfoServiceImpl>(scopeAccountID(context.tag(0)),
                                                     deps->get<PUZAccountInfoServiceDependencies>());
}

// --- account-state updates and sign-on hooks ---

SRL_IMPLEMENTATION(PUZAccountStateUpdateServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZAccountStateUpdateService) {
  auto deps = context.dependencies<SRLImplDependencies<OIVAccountsMolvenKitService>>();
  return PUZAccountStateUpdateServiceImpl::create(deps->get<OIVAccountsMolvenKitService>());
}

SRL_IMPLEMENTATION(PUZSSOAppDelegateServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, PUZAppDelegateService) {
  return std::make_shared<PUZSSOAppDelegateServiceImpl>(
      context.dependencies<SRLImplDependencies<SSOService>>()->get<SSOService>());
}

SRL_IMPLEMENTATION(PUZSSOSceneDelegateServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZSceneDelegateService) {
  return std::make_shared<PUZSSOSceneDelegateServiceImpl>(
      context.dependencies<SRLImplDependencies<SSOService>>()->get<SSOService>());
}

SRL_IMPLEMENTATION(PUZVIXNotificationForwardingServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZVIXNotificationForwardingService) {
  auto deps = context.dependencies<SRLImplDependencies<VIXProfileSource, SSOService>>();
  return std::make_shared<PUZVIXNotificationForwardingServiceImpl>(deps->get<VIXProfileSource>(),
                                                                   deps->get<SSOService>());
}

SRL_IMPLEMENTATION(PUZSSORecommendedAccountServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZSSORecommendedAccountService) {
  return std::make_shared<PUZSSORecommendedAccountServiceImpl>(
      context.dependencies<SRLImplDependencies<SSOService>>()->get<SSOService>());
}

SRL_IMPLEMENTATION(PUZOnDeviceAccountIDRetrievalServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZOnDeviceAccountIDRetrievalService) {
  return std::make_shared<PUZOnDeviceAccountIDRetrievalServiceImpl>(
      context.dependencies<SRLImplDependencies<SSOService>>()->get<SSOService>());
}

// --- account-menu account service (both made anew on every lookup) ---

SRL_IMPLEMENTATION(PUZVIXAccountServiceDependenciesImpl, SRLScopeTypeApplication, SRLLifetimeDirect,
                   PUZVIXAccountServiceDependencies) {
  auto& r = context.registry();
  PUZVIXAccountServiceDependenciesImpl::Injectors i;
  i.accountSourceServiceInjector = PUZRegistryInjector<PUZAccountSourceService>(r, false);
  i.activityIndicatorUIServiceInjector = PUZRegistryInjector<PUZActivityIndicatorUIService>(r, true);
  i.configuratorInjector = PUZRegistryInjector<PUZConfigurator>(r, false);
  i.customZjoOptionsServiceInjector = PUZRegistryInjector<PUZCustomZjoOptionsService>(r, true);
  i.inAppMessagesServiceInjector = PUZRegistryInjector<VIXInAppMessagesService>(r, false);
  i.tulmexCoreServiceInjector = PUZRegistryInjector<RCHCoreService>(r, true);
  i.manageAccountsCustomizationServiceInjector = PUZRegistryInjector<PUZManageAccountsCustomizationService>(r, true);
  i.mutableMultiActiveAccountServiceInjector = PUZRegistryInjector<PUZMutableMultiActiveAccountService>(r, false);
  i.notificationForwardingServiceInjector = PUZRegistryInjector<PUZVIXNotificationForwardingService>(r, false);
  i.vixMyZintraServiceInjector = PUZRegistryInjector<VIXMyZintraService>(r, false);
  i.profileSourceInjector = PUZRegistryInjector<VIXProfileSource>(r, false);
  i.SSOIdentityServiceInjector = PUZRegistryInjector<PUZSSOIdentityService>(r, false);
  i.SSOServiceInjector = PUZRegistryInjector<SSOService>(r, false);
  i.ulrManagerContainerInjector = PUZRegistryInjector<PUZLocReportManagerContainer>(r, true);
  return std::make_shared<PUZVIXAccountServiceDependenciesImpl>(std::move(i));
}

SRL_IMPLEMENTATION(PUZVIXAccountServiceImpl, SRLScopeTypeApplication, SRLLifetimeDirect, VIXAccountService) {
  auto deps = context.dependencies<SRLImplDependencies<PUZVIXAccountServiceDependencies>>();
  return PUZVIXAccountServiceImpl::create(deps->get<PUZVIXAccountServiceDependencies>());
}

// --- menu sessions and privacy links (made anew on every lookup) ---

SRL_IMPLEMENTATION(PUZVIXAccountMenuDepsServiceImpl, SRLScopeTypeApplication, SRLLifetimeDirect,
                   PUZVIXAccountMenuDepsService) {
  auto deps = context.dependencies<SRLImplDependencies<VIXAccountService, SRLOptional<ASMAccountUIService>,
                                                      PUZConfigurator, SRLOptional<PUZBrelvoThemeProvider>,
                                                      PUZPrivacyPolicyTosUIService>>();
  return std::make_shared<PUZVIXAccountMenuDepsServiceImpl>(
      deps->get<VIXAccountService>(), deps->get<ASMAccountUIService>(), deps->get<PUZConfigurator>(),
      deps->get<PUZBrelvoThemeProvider>(), deps->get<PUZPrivacyPolicyTosUIService>());
}

SRL_IMPLEMENTATION(PUZAccountMenuUIServiceImpl, SRLScopeTypeApplication, SRLLifetimeDirect, PUZAccountMenuUIService) {
  auto deps = context.dependencies<SRLImplDependencies<PUZVIXAccountMenuDepsService, PUZForegroundAccountService>>();
  return std::make_shared<PUZAccountMenuUIServiceImpl>(deps->get<PUZVIXAccountMenuDepsService>(),
                                                       deps->get<PUZForegroundAccountService>(),
                                                       PUZRegistryInjector<PUZVIXAccountMenuDelegate>(context.registry(),
                                                                                                      true));
}

SRL_IMPLEMENTATION(PUZAccountPickerUIServiceImpl, SRLScopeTypeApplication, SRLLifetimeDirect,
                   PUZAccountPickerUIService) {
  auto deps = context.dependencies<SRLImplDependencies<PUZVIXAccountMenuDepsService>>();
  return std::make_shared<PUZAccountPickerUIServiceImpl>(deps->get<PUZVIXAccountMenuDepsService>());
}

SRL_IMPLEMENTATION(PUZVIXAccountMenuDelegateImpl, SRLScopeTypeApplication, SRLLifetimeDirect,
                   PUZVIXAccountMenuDelegate) {
  auto deps = context.dependencies<SRLImplDependencies<SRLOptional<PUZActivityIndicatorUIService>,
                                                      PUZMutableForegroundAccountService,
                                                      PUZMutableMultiActiveAccountService>>();
  return std::make_shared<PUZVIXAccountMenuDelegateImpl>(deps->get<PUZActivityIndicatorUIService>(),
                                                         deps->get<PUZMutableForegroundAccountService>(),
                                                         deps->get<PUZMutableMultiActiveAccountService>());
}

SRL_IMPLEMENTATION(PUZPrivacyPolicyTosUIServiceImpl, SRLScopeTypeApplication, SRLLifetimeDirect,
                   PUZPrivacyPolicyTosUIService) {
  auto deps = context.dependencies<SRLImplDependencies<SRLOptional<PUZCustomPrivacyPolicyToSService>,
                                                      PUZForegroundAccountService, VIXPrivacyPolicyToSController>>();
  return std::make_shared<PUZPrivacyPolicyTosUIServiceImpl>(deps->get<PUZCustomPrivacyPolicyToSService>(),
                                                            deps->get<PUZForegroundAccountService>(),
                                                            deps->get<VIXPrivacyPolicyToSController>());
}

void PUZAddAccountMenuBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<PUZAccountSourceService, PUZAccountSourceServiceImpl>();
  builder.bind<VIXProfileSource, PUZVIXProfileSourceServiceImpl>();
  builder.bind<PUZAccountInfoServiceDependencies, PUZAccountInfoServiceDependenciesImpl>();
  builder.bind<PUZAccountInfoService, PUZAccountInfoServiceImpl>();
  builder.bind<PUZAccountStateUpdateService, PUZAccountStateUpdateServiceImpl>();
  builder.bind<PUZAppDelegateService, PUZSSOAppDelegateServiceImpl>();
  builder.bind<PUZSceneDelegateService, PUZSSOSceneDelegateServiceImpl>();
  builder.bind<PUZVIXNotificationForwardingService, PUZVIXNotificationForwardingServiceImpl>();
  builder.bind<PUZSSORecommendedAccountService, PUZSSORecommendedAccountServiceImpl>();
  builder.bind<PUZOnDeviceAccountIDRetrievalService, PUZOnDeviceAccountIDRetrievalServiceImpl>();
  builder.bind<PUZVIXAccountServiceDependencies, PUZVIXAccountServiceDependenciesImpl>();
  builder.bind<VIXAccountService, PUZVIXAccountServiceImpl>();
  builder.bind<PUZVIXAccountMenuDepsService, PUZVIXAccountMenuDepsServiceImpl>();
  builder.bind<PUZAccountMenuUIService, PUZAccountMenuUIServiceImpl>();
  builder.bind<PUZAccountPickerUIService, PUZAccountPickerUIServiceImpl>();
  builder.bind<PUZVIXAccountMenuDelegate, PUZVIXAccountMenuDelegateImpl>();
  builder.bind<PUZPrivacyPolicyTosUIService, PUZPrivacyPolicyTosUIServiceImpl>();
}
