#include "accounts/Kestrow/PUZConfigurator.h"
#include "accounts/MolvenKit/Wipeout/PUZAccountWipeoutManagerImpl.h"
#include "accounts/MolvenKit/Wipeout/QWXKeyedUnarchiver.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

namespace {

template <typename API>
std::function<std::vector<std::shared_ptr<API>>()> multiBound(std::weak_ptr<SRLRegistry> registry) {
  return [registry = std::move(registry)] {
    std::vector<std::shared_ptr<API>> out;
    auto strong = registry.lock();
    if (!strong) return out;
    for (auto& instance : strong->internalMultiBoundService(&SRLAPIRecord<API>, SRLScopeTagSet{})) {
      if (instance) out.push_back(std::static_pointer_cast<API>(std::move(instance)));
    }
    return out;
  };
}

// The identity-kit configuration has no per-deactivation switch yet: the
// account's scope is removed.
bool disableServiceInstanceRemovalOnDeactivation(const std::shared_ptr<PUZConfigurator>&) { return false; }

}  // namespace

SRL_IMPLEMENTATION(PUZAccountDeactivationWipeoutManagerImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZAccountDeactivationWipeoutManager) {
  auto configurator = std::static_pointer_cast<PUZConfigurator>(
      context.registry().internalOptionalService(&SRLAPIRecord<PUZConfigurator>, SRLScopeTagSet{}));
  return std::make_shared<PUZAccountDeactivationWipeoutManagerImpl>(
      disableServiceInstanceRemovalOnDeactivation(configurator),
      multiBound<PUZAccountDeactivationWipeoutHandler>(context.registry().weak_from_this()));
}

SRL_IMPLEMENTATION(PUZAccountDeletionWipeoutManagerImpl, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   PUZAccountDeletionWipeoutManager) {
  auto configurator = std::static_pointer_cast<PUZAccountDeletionWipeoutManagerConfigurator>(
      context.registry().internalOptionalService(&SRLAPIRecord<PUZAccountDeletionWipeoutManagerConfigurator>,
                                                 SRLScopeTagSet{}));
  return std::make_shared<PUZAccountDeletionWipeoutManagerImpl>(
      configurator, multiBound<PUZAccountDeletionWipeoutHandler>(context.registry().weak_from_this()));
}

SRL_IMPLEMENTATION(QWXKeyedUnarchiverImpl, SRLScopeTypeApplication, SRLLifetimeMemoized, QWXKeyedUnarchiver) {
  return std::make_shared<QWXKeyedUnarchiverImpl>(multiBound<QWXClassMigrator>(context.registry().weak_from_this())());
}

void PUZAddAccountWipeoutBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<PUZAccountDeactivationWipeoutManager, PUZAccountDeactivationWipeoutManagerImpl>();
  builder.bind<PUZAccountDeletionWipeoutManager, PUZAccountDeletionWipeoutManagerImpl>();
  builder.bind<QWXKeyedUnarchiver, QWXKeyedUnarchiverImpl>();
}

void PUZResumePendingAccountWipeouts() {
  if (auto manager = std::dynamic_pointer_cast<PUZAccountDeactivationWipeoutManagerImpl>(
          SRLOptionalService<PUZAccountDeactivationWipeoutManager>())) {
    manager->resumePendingWipeouts();
  }
  if (auto manager = std::dynamic_pointer_cast<PUZAccountDeletionWipeoutManagerImpl>(
          SRLOptionalService<PUZAccountDeletionWipeoutManager>())) {
    manager->resumePendingWipeouts();
  }
}
