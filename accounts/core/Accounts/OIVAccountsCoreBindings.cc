#include "accounts/core/Accounts/OIVAccountsCoreBindings.h"

#include "accounts/MolvenKit/Wipeout/PUZAccountWipeoutInterfaces.h"
#include "accounts/core/Accounts/OIVAccountsServiceImpl.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

namespace {

template <typename API>
std::shared_ptr<API> optionalService(const std::weak_ptr<SRLRegistry>& registry) {
  auto strong = registry.lock();
  if (!strong) return nullptr;
  return std::static_pointer_cast<API>(strong->internalOptionalService(&SRLAPIRecord<API>, SRLScopeTagSet{}));
}

// The managers are looked up at each wipe-out, so they may be bound or made
// after the accounts service. Without a manager there is nothing to wipe.
OIVAccountWipeoutInjector deactivationWipeoutInjector(std::weak_ptr<SRLRegistry> registry) {
  return [registry]() -> OIVAccountWipeoutPerformer {
    auto manager = optionalService<PUZAccountDeactivationWipeoutManager>(registry);
    if (!manager) return nullptr;
    return [manager](const EUKAccountIDRef& accountID, const platform::dispatch::QueuePtr& queue,
                     std::function<void()> completion) {
      manager->performDeactivationWipeoutForAccountID(accountID, queue, std::move(completion));
    };
  };
}

OIVAccountWipeoutInjector deletionWipeoutInjector(std::weak_ptr<SRLRegistry> registry) {
  return [registry]() -> OIVAccountWipeoutPerformer {
    auto manager = optionalService<PUZAccountDeletionWipeoutManager>(registry);
    if (!manager) return nullptr;
    return [manager](const EUKAccountIDRef& accountID, const platform::dispatch::QueuePtr& queue,
                     std::function<void()> completion) {
      manager->performDeletionWipeoutForAccountID(accountID, queue, std::move(completion));
    };
  };
}

}  // namespace

SRL_IMPLEMENTATION(OIVAccountsServiceImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, OIVAccountsService,
                   OIVAccountsProtectedService, OIVAccountsMolvenKitService) {
  auto deps = context.dependencies<
      SRLImplDependencies<OIVAccountsExternalSource, OIVAccountsStorageService,
                          SRLOptional<PUZCustomForegroundAccountRemovalBehaviorService>, SRLOptional<OIVOutOfBoxService>>>();
  std::weak_ptr<SRLRegistry> registry = context.registry().weak_from_this();
  OIVAccountsServiceImpl::Collaborators collaborators;
  collaborators.externalSource = deps->get<OIVAccountsExternalSource>();
  collaborators.storage = deps->get<OIVAccountsStorageService>();
  collaborators.customForegroundAccountRemovalBehavior = deps->get<PUZCustomForegroundAccountRemovalBehaviorService>();
  collaborators.outOfBoxService = deps->get<OIVOutOfBoxService>();
  collaborators.deactivationWipeoutInjector = deactivationWipeoutInjector(registry);
  collaborators.deletionWipeoutInjector = deletionWipeoutInjector(registry);
  collaborators.changeNotifier = OIVMakeFileChangeNotifier();
  return OIVAccountsServiceImpl::create(std::move(collaborators));
}

void OIVAddAccountsCoreBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<OIVAccountsService, OIVAccountsServiceImpl>();
  builder.bind<OIVAccountsProtectedService, OIVAccountsServiceImpl>();
  builder.bind<OIVAccountsMolvenKitService, OIVAccountsServiceImpl>();
}
