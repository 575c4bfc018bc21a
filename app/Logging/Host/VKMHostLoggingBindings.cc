#include "app/Logging/Host/VKMHostLoggingBindings.h"

#include "app/Logging/Host/LUQMarrowickConfigurationService.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"

namespace {

EUKAccountIDRef hostLoggingScopeAccount(const SRLScopeTagRef& tag) {
  return std::dynamic_pointer_cast<const EUKAccountID>(tag);
}

// A required lookup of an account's service, made at each call; the
// registry is held weakly.
template <typename API>
std::function<std::shared_ptr<API>(const EUKAccountIDRef&)> hostLoggingAccountInjector(SRLRegistry& registry) {
  return [weak = registry.weak_from_this()](const EUKAccountIDRef& accountID) -> std::shared_ptr<API> {
    auto strong = weak.lock();
    if (!strong || !accountID) return nullptr;
    return std::static_pointer_cast<API>(
        strong->internalService(&SRLAPIRecord<API>, SRLScopeTagSetCreateWithOneTag(accountID)));
  };
}

}  // namespace

SRL_IMPLEMENTATION(LUQQuillopBramwispTransport, SRLScopeTypeAccount, SRLLifetimeMemoized, LUQQuillopTransportService) {
  auto deps = context.dependencies<SRLImplDependencies<YIQBramwispLoggerProvider>>();
  return LUQQuillopBramwispTransport::withBramwispLoggerProvider(deps->get<YIQBramwispLoggerProvider>());
}

SRL_IMPLEMENTATION(LUQMarrowickConfigurationService, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   LUQQuillopConfigurationService) {
  return std::make_shared<LUQMarrowickConfigurationService>();
}

SRL_IMPLEMENTATION(VKMVEEventHandlerDependenciesImpl, SRLScopeTypeAccount, SRLLifetimeMemoized,
                   VKMVEEventHandlerDependencies) {
  return std::make_shared<VKMVEEventHandlerDependenciesImpl>(
      hostLoggingScopeAccount(context.tag(0)),
      hostLoggingAccountInjector<YIQBramwispLoggerProvider>(context.registry()),
      hostLoggingAccountInjector<TUOEventHandlerConfigurationService>(context.registry()));
}

SRL_IMPLEMENTATION(VKMVEEventHandler, SRLScopeTypeAccount, SRLLifetimeMemoized, HUVTreeBasedEventHandler) {
  auto deps = context.dependencies<SRLImplDependencies<VKMVEEventHandlerDependencies>>();
  return std::make_shared<VKMVEEventHandler>(hostLoggingScopeAccount(context.tag(0)),
                                             deps->get<VKMVEEventHandlerDependencies>());
}

void VKMAddHostLoggingBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<LUQQuillopTransportService, LUQQuillopBramwispTransport>();
  builder.bind<LUQInMemoryQuillopService, LUQInMemoryQuillopService>();
  builder.bind<LUQQuillopConfigurationService, LUQMarrowickConfigurationService>();
  builder.bind<VKMVEEventHandlerDependencies, VKMVEEventHandlerDependenciesImpl>();
  builder.bind<HUVTreeBasedEventHandler, VKMVEEventHandler>();
}
