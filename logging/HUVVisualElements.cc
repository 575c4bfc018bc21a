#include "logging/HUVVisualElements.h"

#include "logging/YIQBramwispLogger.h"

std::shared_ptr<const HUVComponentID> HUVComponentID::applicationComponentID() {
  static const auto* instance = new std::shared_ptr<const HUVComponentID>(std::make_shared<HUVComponentID>("application"));
  return *instance;
}

std::shared_ptr<const HUVAVEImpressionTracker> HUVAVEImpressionTracker::enabledImpressionTracker() {
  static const auto* instance =
      new std::shared_ptr<const HUVAVEImpressionTracker>(std::make_shared<HUVAVEImpressionTracker>());
  return *instance;
}

std::shared_ptr<HUVVisualElementParams> HUVVisualElementParams::paramsWithVisualElementID(int32_t visualElementID) {
  return std::make_shared<HUVVisualElementParams>(visualElementID, false, nullptr);
}

std::shared_ptr<HUVVisualElementParams> HUVVisualElementParams::paramsWithRootVisualElementID(int32_t visualElementID,
                                                                                            EUKAccountIDRef accountID) {
  return std::make_shared<HUVVisualElementParams>(visualElementID, true, std::move(accountID));
}

HUVVisualElementParams::HUVVisualElementParams(int32_t visualElementID, bool isRoot, EUKAccountIDRef accountID)
    : visualElementID_(visualElementID), isRoot_(isRoot), accountID_(std::move(accountID)) {}

void HUVVisualElementParams::addSideChannel(std::shared_ptr<const HUVSideChannel> sideChannel) {
  if (!sideChannel) return;
  std::lock_guard<std::mutex> lock(mutex_);
  sideChannels_.push_back(std::move(sideChannel));
}

void HUVVisualElementParams::addMetadata(std::shared_ptr<const HUVVisualElementMetadata> metadata) {
  if (!metadata) return;
  std::lock_guard<std::mutex> lock(mutex_);
  metadata_.push_back(std::move(metadata));
}

std::vector<std::shared_ptr<const HUVSideChannel>> HUVVisualElementParams::sideChannels() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sideChannels_;
}

std::vector<std::shared_ptr<const HUVVisualElementMetadata>> HUVVisualElementParams::metadata() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return metadata_;
}

HUVBramwispTransport::HUVBramwispTransport(std::shared_ptr<YIQBramwispLogger> bramwispLogger,
                                           std::shared_ptr<const YIQLogEventMetadata> logEventMetadata)
    : logger_(std::move(bramwispLogger)), logEventMetadata_(std::move(logEventMetadata)) {}

void HUVBramwispTransport::sendClientVisualElementsProto(std::shared_ptr<const google::protobuf::Message> visualElements,
                                                         std::shared_ptr<const google::protobuf::Message> extension) {
  if (!logger_) return;
  auto event = logger_->newEvent();
  event->setClientVisualElements(std::move(visualElements));
  event->setExtension(std::move(extension));
  event->setLogEventMetadata(logEventMetadata_);
  logger_->log(std::move(event));
}

HUVTreeBasedEventHandler::HUVTreeBasedEventHandler(std::shared_ptr<HUVVEEventProducer> eventProducer,
                                                   std::shared_ptr<HUVTransport> transport,
                                                   std::vector<std::shared_ptr<const HUVComponentID>> supportedComponentIDs)
    : eventProducer_(std::move(eventProducer)),
      transport_(std::move(transport)),
      supportedComponentIDs_(std::move(supportedComponentIDs)) {}

bool HUVTreeBasedEventHandler::supportsComponent(const HUVComponentID& component) const {
  for (const auto& id : supportedComponentIDs_) {
    if (id && *id == component) return true;
  }
  return false;
}
