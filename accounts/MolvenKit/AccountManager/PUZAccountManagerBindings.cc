#include "accounts/MolvenKit/AccountManager/PUZAccountManagerBindings.h"

#include "accounts/Kestrow/PUZActivityIndicatorUIService.h"
#include "accounts/Kestrow/PUZAddAccountUIService.h"
#include "accounts/Kestrow/PUZConfigurator.h"
#include "accounts/Kestrow/PUZRemoveAccountUIService.h"
#include "accounts/MolvenKit/AccountManager/PUZAccountFlatFileStore.h"
#include "accounts/MolvenKit/AccountManager/PUZAccountManagerAdapters.h"
#include "accounts/MolvenKit/AccountManager/PUZForegroundAccountServiceImpl.h"
#include "accounts/MolvenKit/AccountManager/PUZIncognitoAccountID.h"
#include "accounts/MolvenKit/AccountManager/PUZMultiActiveAccountServiceImpl.h"
#include "accounts/MolvenKit/AccountManager/PUZRecommendedAccountServiceImpl.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountSourceService.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountStateUpdateService.h"
#include "accounts/MolvenKit/AccountMenu/PUZSSOAppHooks.h"
#include "accounts/MolvenKit/Migration/PUZAccountDataMigrator.h"
#include "accounts/MolvenKit/Wipeout/QWXKeyedUnarchiver.h"
#include "accounts/core/SSO/OIVAccountsExternalSource.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

namespace {

// Resolves |API| through the registry at each call.
template <typename API>
PUZServiceInjector<API> injector(SRLRegistry& registry, bool optional) {
  return [weak = registry.weak_from_this(), optional]() -> std::shared_ptr<API> {
    auto strong = weak.lock();
    if (!strong) return nullptr;
    auto instance = optional ? strong->internalOptionalService(&SRLAPIRecord<API>, SRLScopeTagSet{})
                             : strong->internalService(&SRLAPIRecord<API>, SRLScopeTagSet{});
    return std::static_pointer_cast<API>(instance);
  };
}

}  // namespace

SRL_IMPLEMENTATION(PUZAccountFlatFileStore, SRLScopeTypeApplication, SRLLifetimeMemoized, OIVAccountsStorageService,
                   PUZAccountStorageService) {
  auto deps = context.dependencies<SRLImplDependencies<PUZConfigurator>>();
  auto migrator = injector<PUZAccountDataMigrator>(context.registry(), true);
  auto unarchiver = injector<QWXKeyedUnarchiver>(context.registry(), true);
  PUZAccountFlatFileStore::Options options;
  options.accountSourceService = PUZMakeAccountIDsSource(injector<PUZAccountSourceService>(context.registry(), false));
  options.accountsStorageAppGroupName = PUZConfigurationFromConfigurator(deps->get<PUZConfigurator>()).accountsStorageAppGroupName;
  options.registerClassNameMappings = [unarchiver] {
    if (auto service = unarchiver()) service->setClassesForClassNames();
  };
  // Without a migrator there is nothing to migrate.
  options.performMigration = [migrator] {
    auto service = migrator();
    return service ? service->performMigration() : true;
  };
  return PUZAccountFlatFileStore::create(std::move(options));
}

SRL_IMPLEMENTATION(PUZMultiActiveAccountServiceDependenciesImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZMultiActiveAccountServiceDependencies) {
  SRLRegistry& registry = context.registry();
  auto validation = injector<PUZAccountActivationValidationService>(registry, true);
  auto stateUpdates = PUZMakeAccountStateUpdates(injector<PUZAccountStateUpdateService>(registry, false));
  auto indicator = injector<PUZActivityIndicatorUIService>(registry, true);
  auto addAccount = injector<PUZAddAccountUIService>(registry, true);
  auto accounts = injector<OIVAccountsMolvenKitService>(registry, false);
  return std::make_shared<PUZMultiActiveAccountServiceDependenciesImpl>(
      validation, [stateUpdates] { return stateUpdates; },
      [indicator] { return PUZMakeActivityIndicatorUI(indicator()); },
      [addAccount] { return PUZMakeAddAccountUI(addAccount()); }, accounts,
      // Removal goes through the external source's remove flow: refused when
      // a source is bound without a remove-account UI service.
      [weak = registry.weak_from_this()] {
        auto strong = weak.lock();
        return !strong || !strong->internalHasImplementationForService(&SRLAPIRecord<OIVAccountsExternalSource>) ||
               strong->internalHasImplementationForService(&SRLAPIRecord<PUZRemoveAccountUIService>);
      });
}

SRL_IMPLEMENTATION(PUZMultiActiveAccountServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZMultiActiveAccountService, PUZMutableMultiActiveAccountService) {
  auto deps = context.dependencies<SRLImplDependencies<PUZMultiActiveAccountServiceDependencies>>();
  return PUZMultiActiveAccountServiceImpl::create(deps->get<PUZMultiActiveAccountServiceDependencies>());
}

SRL_IMPLEMENTATION(PUZForegroundAccountServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZBaseForegroundAccountService, PUZForegroundAccountService, PUZBaseMutableForegroundAccountService,
                   PUZMutableForegroundAccountService) {
  auto deps = context.dependencies<
      SRLImplDependencies<OIVAccountsMolvenKitService, PUZConfigurator, SRLOptional<PUZCustomRecommendedAccountService>,
                          PUZMutableMultiActiveAccountService, PUZRecommendedAccountService>>();
  SRLRegistry& registry = context.registry();
  PUZForegroundAccountServiceImpl::Collaborators c;
  c.accountsService = deps->get<OIVAccountsMolvenKitService>();
  c.accountSourceService = PUZMakeAccountIDsSource(injector<PUZAccountSourceService>(registry, false));
  c.accountStateUpdateService = PUZMakeAccountStateUpdates(injector<PUZAccountStateUpdateService>(registry, false));
  auto configurator = deps->get<PUZConfigurator>();
  c.configuration = [configurator] { return PUZConfigurationFromConfigurator(configurator); };
  c.customRecommendedAccountService = deps->get<PUZCustomRecommendedAccountService>();
  c.multiActiveAccountService = deps->get<PUZMutableMultiActiveAccountService>();
  c.recommendedAccountService = deps->get<PUZRecommendedAccountService>();
  return PUZForegroundAccountServiceImpl::create(std::move(c));
}

SRL_IMPLEMENTATION(PUZRecommendedAccountServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZRecommendedAccountService) {
  auto deps = context.dependencies<SRLImplDependencies<SRLOptional<PUZSSORecommendedAccountService>>>();
  return std::make_shared<PUZRecommendedAccountServiceImpl>(
      PUZMakeAccountIDsSource(injector<PUZAccountSourceService>(context.registry(), false)),
      deps->get<PUZSSORecommendedAccountService>());
}

SRL_IMPLEMENTATION(PUZActiveAccountIDRetrievalServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZActiveAccountIDRetrievalService) {
  auto deps = context.dependencies<SRLImplDependencies<PUZMultiActiveAccountService>>();
  return std::make_shared<PUZActiveAccountIDRetrievalServiceImpl>(deps->get<PUZMultiActiveAccountService>());
}

void PUZAddAccountManagerBindings(SRLBindingsModuleBuilder& builder) {
  PUZIncognitoAccountID::registerArchiveClass();
  builder.bind<OIVAccountsStorageService, PUZAccountFlatFileStore>();
  builder.bind<PUZAccountStorageService, PUZAccountFlatFileStore>();
  builder.bind<PUZMultiActiveAccountServiceDependencies, PUZMultiActiveAccountServiceDependenciesImpl>();
  builder.bind<PUZMultiActiveAccountService, PUZMultiActiveAccountServiceImpl>();
  builder.bind<PUZMutableMultiActiveAccountService, PUZMultiActiveAccountServiceImpl>();
  builder.bind<PUZBaseForegroundAccountService, PUZForegroundAccountServiceImpl>();
  builder.bind<PUZForegroundAccountService, PUZForegroundAccountServiceImpl>();
  builder.bind<PUZBaseMutableForegroundAccountService, PUZForegroundAccountServiceImpl>();
  builder.bind<PUZMutableForegroundAccountService, PUZForegroundAccountServiceImpl>();
  builder.bind<PUZRecommendedAccountService, PUZRecommendedAccountServiceImpl>();
  builder.bind<PUZActiveAccountIDRetrievalService, PUZActiveAccountIDRetrievalServiceImpl>();
}
