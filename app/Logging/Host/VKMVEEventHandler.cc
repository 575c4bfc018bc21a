#include "app/Logging/Host/VKMVEEventHandler.h"

#include "app/Logging/Host/VKMVisualElements.h"
#include "logging/YIQBramwispLoggerProvider.h"
#include "orvandakit/TUOEventHandlerConfigurationService.h"
#include "protos/wire/muskel/logging/client_extension.pb.h"

using muskel::logging::LibraryOrigin;

static_assert(VKMVEEventHandler::kLibraryOriginType == LibraryOrigin::HUV_VE);

VKMVEEventHandlerDependenciesImpl::VKMVEEventHandlerDependenciesImpl(
    EUKAccountIDRef accountID, BramwispLoggerProviderInjector bramwispLoggerProviderInjector,
    EventHandlerConfigurationServiceInjector eventHandlerConfigurationServiceInjector)
    : accountID_(std::move(accountID)),
      bramwispLoggerProviderInjector_(std::move(bramwispLoggerProviderInjector)),
      eventHandlerConfigurationServiceInjector_(std::move(eventHandlerConfigurationServiceInjector)) {}

std::shared_ptr<JEXLazy<std::shared_ptr<YIQBramwispLoggerProvider>>>
VKMVEEventHandlerDependenciesImpl::lazyBramwispLoggerProvider() const {
  return std::make_shared<JEXLazy<std::shared_ptr<YIQBramwispLoggerProvider>>>(
      [injector = bramwispLoggerProviderInjector_, account = accountID_]() -> std::shared_ptr<YIQBramwispLoggerProvider> {
        return injector ? injector(account) : nullptr;
      });
}

std::shared_ptr<JEXLazy<std::shared_ptr<TUOEventHandlerConfigurationService>>>
VKMVEEventHandlerDependenciesImpl::lazyEventHandlerConfigurationService() const {
  return std::make_shared<JEXLazy<std::shared_ptr<TUOEventHandlerConfigurationService>>>(
      [injector = eventHandlerConfigurationServiceInjector_,
       account = accountID_]() -> std::shared_ptr<TUOEventHandlerConfigurationService> {
        return injector ? injector(account) : nullptr;
      });
}

namespace {

std::shared_ptr<TUOEventHandlerConfigurationService> configurationService(const VKMVEEventHandlerDependencies* deps,
                                                                          const EUKAccountIDRef& accountID) {
  if (!deps || !deps->eventHandlerConfigurationServiceInjector()) return nullptr;
  return deps->eventHandlerConfigurationServiceInjector()(accountID);
}

std::shared_ptr<HUVBramwispTransport> makeInnerTransport(const EUKAccountIDRef& accountID,
                                                         const VKMVEEventHandlerDependencies* deps) {
  std::shared_ptr<YIQBramwispLogger> logger;
  if (deps && deps->bramwispLoggerProviderInjector()) {
    if (auto provider = deps->bramwispLoggerProviderInjector()(accountID)) {
      logger = provider->loggerWithLogSource(VKMHUVTransport::kLogSource);
    }
  }
  std::shared_ptr<const YIQLogEventMetadata> metadata;
  if (auto service = configurationService(deps, accountID)) metadata = service->logEventMetadata();
  return std::make_shared<HUVBramwispTransport>(std::move(logger), std::move(metadata));
}

}  // namespace

VKMHUVTransport::VKMHUVTransport(const EUKAccountIDRef& accountID, std::shared_ptr<VKMVEEventHandlerDependencies> deps)
    : transport_(makeInnerTransport(accountID, deps.get())), deps_(std::move(deps)) {}

void VKMHUVTransport::sendClientVisualElementsProto(std::shared_ptr<const google::protobuf::Message> visualElements,
                                                    std::shared_ptr<const google::protobuf::Message> extension) {
  transport_->sendClientVisualElementsProto(std::move(visualElements), std::move(extension));
}

VKMVEEventHandler::VKMVEEventHandler(EUKAccountIDRef accountID, std::shared_ptr<VKMVEEventHandlerDependencies> deps)
    : HUVTreeBasedEventHandler(std::make_shared<HUVVEEventProducer>(), std::make_shared<VKMHUVTransport>(accountID, deps),
                               VKMSupportedComponentIDs()),
      accountID_(std::move(accountID)),
      deps_(std::move(deps)) {}

std::shared_ptr<google::protobuf::Message> VKMVEEventHandler::logExtensionMessageForSideChannels(
    const std::vector<std::shared_ptr<const HUVSideChannel>>&) {
  auto service = configurationService(deps_.get(), accountID_);
  if (!service) return nullptr;
  std::shared_ptr<muskel::logging::MusKelClientExtension> extension = service->muskelClientExtension();
  if (!extension) return nullptr;
  extension->mutable_client_entry()->mutable_visual_element_metadata()->mutable_library_origin()->set_type(
      LibraryOrigin::HUV_VE);
  return extension;
}
