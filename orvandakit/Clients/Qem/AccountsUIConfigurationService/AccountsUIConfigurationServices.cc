#include "orvandakit/Clients/Qem/AccountsUIConfigurationService/AccountsUIConfigurationServices.h"

#include <utility>

#include "app/Concurrency/ProgrammingError.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLRegistry.h"

AccountsUIConfigurationServiceImpl::AccountsUIConfigurationServiceImpl(
    std::shared_ptr<TUODeviceExperimentsService> deviceExperimentService)
    : deviceExperimentService_(std::move(deviceExperimentService)) {
  if (!deviceExperimentService_) vantrel::fatalProgrammingError("AccountsUIConfigurationServiceImpl needs device flags");
}

std::shared_ptr<AccountsUIConfigurationServiceImpl> AccountsUIConfigurationServiceImplMake(SRLRegistry& registry) {
  auto flags = std::static_pointer_cast<TUODeviceExperimentsService>(
      registry.internalService(&SRLAPIRecord<TUODeviceExperimentsService>, {}));
  if (!flags) return nullptr;  // reported by the registry
  return std::make_shared<AccountsUIConfigurationServiceImpl>(std::move(flags));
}

void TUOAddAccountsUIConfigurationBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<QEMAccountsUIConfigurationService, AccountsUIConfigurationServiceImpl>();
  builder.bind<VXJMotionActivityManagerService, VXJMotionActivityManagerServiceImpl>();
}
