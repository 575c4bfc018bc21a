#include "orvandakit/Clients/Qem/VELogging/EventHandlerConfigurationImpl.h"

#include <limits>
#include <utility>

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"
#include "protos/wire/muskel/logging/account_info.pb.h"
#include "protos/wire/muskel/logging/client_extension.pb.h"

EventHandlerConfigurationServiceDepsImpl::EventHandlerConfigurationServiceDepsImpl(EUKAccountIDRef accountID,
                                                                                   Injector accountsServiceInjector)
    : accountID_(std::move(accountID)),
      injector_(std::move(accountsServiceInjector)),
      lazyAccountsService_([injector = injector_] { return injector(); }) {}

EventHandlerConfigurationImpl::EventHandlerConfigurationImpl(EUKAccountIDRef accountID,
                                                             std::shared_ptr<EventHandlerConfigurationServiceDeps> deps)
    : accountID_(std::move(accountID)), deps_(std::move(deps)) {}

std::shared_ptr<muskel::logging::MusKelClientExtension> EventHandlerConfigurationImpl::muskelClientExtension() {
  auto extension = std::make_shared<muskel::logging::MusKelClientExtension>();
  extension->mutable_client_state()->set_limited_ad_tracking(true);
  extension->mutable_account_info()->set_qem_configuration(muskel::logging::QEM_AS_VOSK_CONFIGURATION);
  auto accounts = deps_ ? deps_->accountsServiceInjector() : nullptr;
  const size_t count = accounts ? accounts->activeAccounts().size() : 0;
  extension->set_num_of_accounts(
      static_cast<int32_t>(std::min<size_t>(count, static_cast<size_t>(std::numeric_limits<int32_t>::max()))));
  return extension;
}

std::shared_ptr<EventHandlerConfigurationServiceDepsImpl> EventHandlerConfigurationServiceDepsImplMake(
    SRLRegistry& registry, const SRLScopeTagRef& tag0) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tag0);
  if (!accountID) {
    vantrel::fatalProgrammingError("accountID is required to construct EventHandlerConfigurationServiceDepsImpl");
  }
  std::weak_ptr<SRLRegistry> weakRegistry = registry.shared_from_this();
  return std::make_shared<EventHandlerConfigurationServiceDepsImpl>(
      std::move(accountID), [weakRegistry]() -> std::shared_ptr<OIVAccountsService> {
        auto strong = weakRegistry.lock();
        if (!strong) return nullptr;
        return std::static_pointer_cast<OIVAccountsService>(
            strong->internalService(&SRLAPIRecord<OIVAccountsService>, {}));
      });
}

std::shared_ptr<EventHandlerConfigurationImpl> EventHandlerConfigurationImplMake(SRLRegistry& registry,
                                                                               const SRLScopeTagRef& tag0) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(tag0);
  if (!accountID) vantrel::fatalProgrammingError("accountID is required to construct EventHandlerConfigurationImpl");
  auto deps = std::static_pointer_cast<EventHandlerConfigurationServiceDeps>(registry.internalService(
      &SRLAPIRecord<EventHandlerConfigurationServiceDeps>, SRLScopeTagSetCreateWithOneTag(accountID)));
  return std::make_shared<EventHandlerConfigurationImpl>(std::move(accountID), std::move(deps));
}

void TUOAddEventHandlerConfigurationBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<EventHandlerConfigurationServiceDeps, EventHandlerConfigurationServiceDepsImpl>();
  builder.bind<TUOEventHandlerConfigurationService, EventHandlerConfigurationImpl>();
}
