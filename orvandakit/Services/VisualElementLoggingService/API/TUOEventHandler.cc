#include "orvandakit/Services/VisualElementLoggingService/API/TUOEventHandler.h"

#include <utility>

#include "logging/YIQBramwispLogger.h"

std::shared_ptr<const HUVComponentID> TUOEventHandlerComponentID() {
  static const std::shared_ptr<const HUVComponentID> component = std::make_shared<HUVComponentID>("orvanda_kit_ios");
  return component;
}

namespace {

std::shared_ptr<HUVTransport> eventHandlerTransport(const std::shared_ptr<YIQBramwispLoggerProvider>& provider,
                                                    int32_t logSource) {
  auto logger = provider ? provider->loggerWithLogSource(logSource) : nullptr;
  return std::make_shared<HUVBramwispTransport>(std::move(logger), nullptr);
}

}  // namespace

HUVGenerated_TUOEventHandler_TUOBramwispLogSourceProvider::HUVGenerated_TUOEventHandler_TUOBramwispLogSourceProvider(
    EUKAccountIDRef accountID, std::shared_ptr<YIQBramwispLoggerProvider> bramwispLoggerProvider, int32_t logSource,
    TUOLogRequestProvider logRequestProvider)
    : HUVTreeBasedEventHandler(std::make_shared<HUVVEEventProducer>(),
                               eventHandlerTransport(bramwispLoggerProvider, logSource), {TUOEventHandlerComponentID()}),
      accountID_(std::move(accountID)),
      logRequestProvider_(std::move(logRequestProvider)) {}

std::shared_ptr<google::protobuf::Message>
HUVGenerated_TUOEventHandler_TUOBramwispLogSourceProvider::logExtensionMessageForSideChannels(
    const std::vector<std::shared_ptr<const HUVSideChannel>>&) {
  return logRequestProvider_ ? logRequestProvider_(accountID_) : nullptr;
}
