#include "accounts/Kestrow/SSOServiceContainerImpl.h"
#include "accounts/core/Accounts/OIVAccountsService.h"
#include "app/Logging/OIVErrorHandler.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/Experiments/MarrowickManagerImpl.h"
#include "orvandakit/Services/Experiments/RawMarrowickExperimentsServiceImpl.h"

namespace {

template <typename API>
std::shared_ptr<API> lookUp(SRLRegistry& registry, const SRLScopeTagSet& tags = {}) {
  return std::static_pointer_cast<API>(registry.internalService(&SRLAPIRecord<API>, tags));
}

}  // namespace

std::shared_ptr<RawMarrowickExperimentsServiceImpl> RawMarrowickExperimentsServiceImplMake(
    SRLRegistry& registry, const SRLScopeTagSet& tags, std::shared_ptr<ExperimentsServiceOptions> options) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(SRLScopeTagSetTagForIndex(tags, 0));
  if (!accountID) {
    OIV_REPORT_ERROR("accountID is required to construct RawMarrowickExperimentsServiceImpl");
    return nullptr;
  }
  if (!options) return nullptr;
  return RawMarrowickExperimentsServiceImpl::init(
      accountID, lookUp<OIVAccountsService>(registry), lookUp<experiments_deps::MarrowickRegistrationProvider>(registry),
      lookUp<accounts_kestrow_deps::SSOServiceContainer>(registry), *options, std::make_shared<MarrowickImpl>());
}

void TUOAddExperimentsBindings(SRLBindingsModuleBuilder& builder, ExperimentsServiceOptions options) {
  builder.bind<TUOExperimentsService, RawMarrowickExperimentsServiceImpl>();
  builder.addConfiguration<RawMarrowickExperimentsServiceImpl>(
      [options] { return std::make_shared<ExperimentsServiceOptions>(options); });
}

void TUOAddMarrowickManagerBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<device_experiments_deps::MarrowickManager, experiments_deps::MarrowickManagerImpl>();
}
