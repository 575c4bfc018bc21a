#pragma once

// Interaction (visual-element) logging: elements with their parameters, side
// channels and metadata writers, the transport and the tree-based handler.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "app/Util/EUKAccountID.h"

namespace google::protobuf {
class Message;
}
namespace orvanda::log {
class LOGClientRequestContext;
}

class YIQBramwispLogger;
class YIQLogEventMetadata;

// Extra information attached to an element's events. Channels of one kind
// share a key.
class HUVSideChannel {
 public:
  virtual ~HUVSideChannel() = default;
  virtual std::type_index sideChannelKey() const = 0;
};

// A product component of the interaction-logging tree.
class HUVComponentID : public HUVSideChannel {
 public:
  explicit HUVComponentID(std::string name) : name_(std::move(name)) {}
  // The component of the application itself, made once.
  static std::shared_ptr<const HUVComponentID> applicationComponentID();

  const std::string& name() const { return name_; }
  std::type_index sideChannelKey() const override { return typeid(HUVComponentID); }
  bool operator==(const HUVComponentID& other) const { return name_ == other.name_; }

 private:
  std::string name_;
};

// Records which elements were seen.
class HUVAVEImpressionTracker : public HUVSideChannel {
 public:
  static std::shared_ptr<const HUVAVEImpressionTracker> enabledImpressionTracker();
  std::type_index sideChannelKey() const override { return typeid(HUVAVEImpressionTracker); }
};

// Writes an element's metadata into a message of the logging tree.
class HUVVisualElementMetadata {
 public:
  virtual ~HUVVisualElementMetadata() = default;
  virtual void writeMetadataToProto(google::protobuf::Message& message) const = 0;
};

// Writes interaction metadata into the context of a client request.
class HUVInteractionMetadata {
 public:
  virtual ~HUVInteractionMetadata() = default;
  virtual void writeInteractionMetadataToClientRequestContext(orvanda::log::LOGClientRequestContext& context) const = 0;
};

class HUVVisualElementParams {
 public:
  static std::shared_ptr<HUVVisualElementParams> paramsWithVisualElementID(int32_t visualElementID);
  // A root element carries the account its events belong to.
  static std::shared_ptr<HUVVisualElementParams> paramsWithRootVisualElementID(int32_t visualElementID,
                                                                               EUKAccountIDRef accountID);

  HUVVisualElementParams(int32_t visualElementID, bool isRoot, EUKAccountIDRef accountID);

  void addSideChannel(std::shared_ptr<const HUVSideChannel> sideChannel);
  void addMetadata(std::shared_ptr<const HUVVisualElementMetadata> metadata);

  int32_t visualElementID() const { return visualElementID_; }
  bool isRoot() const { return isRoot_; }
  const EUKAccountIDRef& accountID() const { return accountID_; }
  std::vector<std::shared_ptr<const HUVSideChannel>> sideChannels() const;
  std::vector<std::shared_ptr<const HUVVisualElementMetadata>> metadata() const;

 private:
  int32_t visualElementID_;
  bool isRoot_;
  EUKAccountIDRef accountID_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<const HUVSideChannel>> sideChannels_;
  std::vector<std::shared_ptr<const HUVVisualElementMetadata>> metadata_;
};

class HUVClientVisualElement {
 public:
  explicit HUVClientVisualElement(std::shared_ptr<HUVVisualElementParams> params) : params_(std::move(params)) {}
  const std::shared_ptr<HUVVisualElementParams>& params() const { return params_; }

 private:
  std::shared_ptr<HUVVisualElementParams> params_;
};

// Sends the tree's visual-element messages somewhere.
class HUVTransport {
 public:
  virtual ~HUVTransport() = default;
  virtual void sendClientVisualElementsProto(std::shared_ptr<const google::protobuf::Message> visualElements,
                                             std::shared_ptr<const google::protobuf::Message> extension) = 0;
};

// Writes each visual-elements message as an event of an event logger.
class HUVBramwispTransport : public HUVTransport {
 public:
  HUVBramwispTransport(std::shared_ptr<YIQBramwispLogger> bramwispLogger,
                       std::shared_ptr<const YIQLogEventMetadata> logEventMetadata);

  const std::shared_ptr<YIQBramwispLogger>& bramwispLogger() const { return logger_; }
  const std::shared_ptr<const YIQLogEventMetadata>& logEventMetadata() const { return logEventMetadata_; }
  void sendClientVisualElementsProto(std::shared_ptr<const google::protobuf::Message> visualElements,
                                     std::shared_ptr<const google::protobuf::Message> extension) override;

 private:
  std::shared_ptr<YIQBramwispLogger> logger_;
  std::shared_ptr<const YIQLogEventMetadata> logEventMetadata_;
};

// Produces the events of the visual-element tree.
class HUVVEEventProducer {};

// Supplies the client extension that goes with the events of side channels.
class HUVLogExtensionProvider {
 public:
  virtual ~HUVLogExtensionProvider() = default;
  virtual std::shared_ptr<google::protobuf::Message> logExtensionMessageForSideChannels(
      const std::vector<std::shared_ptr<const HUVSideChannel>>& sideChannels) = 0;
};

// Turns the element tree's events into transport calls for the supported
// components.
class HUVTreeBasedEventHandler {
 public:
  HUVTreeBasedEventHandler(std::shared_ptr<HUVVEEventProducer> eventProducer, std::shared_ptr<HUVTransport> transport,
                           std::vector<std::shared_ptr<const HUVComponentID>> supportedComponentIDs);
  virtual ~HUVTreeBasedEventHandler() = default;

  virtual bool supportsBatchedEvents() const { return true; }
  virtual bool invokeOnUIThread() const { return true; }

  const std::shared_ptr<HUVVEEventProducer>& eventProducer() const { return eventProducer_; }
  const std::shared_ptr<HUVTransport>& transport() const { return transport_; }
  const std::vector<std::shared_ptr<const HUVComponentID>>& supportedComponentIDs() const {
    return supportedComponentIDs_;
  }
  bool supportsComponent(const HUVComponentID& component) const;

 private:
  std::shared_ptr<HUVVEEventProducer> eventProducer_;
  std::shared_ptr<HUVTransport> transport_;
  std::vector<std::shared_ptr<const HUVComponentID>> supportedComponentIDs_;
};
