#include "orvandakit/Services/VisualElementLoggingService/Implementation/TUOEventHandlerBindings.h"

#include "app/Logging/Host/VKMHostLoggingBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "orvandakit/Services/InCall/Neighbours.h"

std::shared_ptr<HUVGenerated_TUOEventHandler_TUOBramwispLogSourceProvider> TUOMakeEventHandler(
    SRLRegistry& registry, const SRLScopeTagRef& accountTag) {
  auto accountID = std::dynamic_pointer_cast<const EUKAccountID>(accountTag);
  std::shared_ptr<YIQBramwispLoggerProvider> loggerProvider;
  if (accountID) {
    loggerProvider = std::static_pointer_cast<YIQBramwispLoggerProvider>(registry.internalService(
        &SRLAPIRecord<YIQBramwispLoggerProvider>, SRLScopeTagSetCreateWithOneTag(accountID)));
  }
  auto logSource = std::static_pointer_cast<in_call_deps::AppLogSource>(
      registry.internalOptionalService(&SRLAPIRecord<in_call_deps::AppLogSource>, {}));
  // The registry is held weakly: the handler lives in one of its scopes.
  TUOLogRequestProvider logRequest = [weak = registry.weak_from_this()](
                                         const EUKAccountIDRef& account) -> std::shared_ptr<google::protobuf::Message> {
    auto strong = weak.lock();
    if (!strong || !account) return nullptr;
    auto service = std::static_pointer_cast<TUOLogRequestProviderService>(strong->internalOptionalService(
        &SRLAPIRecord<TUOLogRequestProviderService>, SRLScopeTagSetCreateWithOneTag(account)));
    return service ? service->logRequest() : nullptr;
  };
  return std::make_shared<HUVGenerated_TUOEventHandler_TUOBramwispLogSourceProvider>(
      accountID, std::move(loggerProvider), logSource ? logSource->logSource() : 0, std::move(logRequest));
}

void TUOAddEventHandlerBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<HUVEventHandler, HUVGenerated_TUOEventHandler_TUOBramwispLogSourceProvider>();
  builder.bind<HUVValidationSubscriber,
               HUVGenerated_zintramac_iPhone_OrvandaKit_Source_Common_VisualElementLogging_TUOEventHandler_validators>();
}
