#pragma once

#include <functional>
#include <string>

#include "logging/HUVVisualElements.h"

namespace muskel::logging {
class MusKelVisualElementMetadata;
}

using VKMMetadataWriterBlock = std::function<void(muskel::logging::MusKelVisualElementMetadata&)>;

// Writes interaction metadata into a request context through a callback.
class VKMInteractionMetadata : public HUVInteractionMetadata {
 public:
  // A null callback writes nothing.
  explicit VKMInteractionMetadata(VKMMetadataWriterBlock metadataWriterBlock);

  // Calls the callback with the context's interaction metadata extension,
  // when the context has one.
  void writeInteractionMetadataToClientRequestContext(orvanda::log::LOGClientRequestContext& context) const override;
  // What the callback writes into a fresh message.
  std::string debugDescription() const;

 private:
  VKMMetadataWriterBlock metadataWriterBlock_;
};

// Writes visual-element metadata into whichever message of the logging tree
// it is given, through a callback.
class VKMVisualElementMetadata : public HUVVisualElementMetadata {
 public:
  // A null callback writes nothing.
  explicit VKMVisualElementMetadata(VKMMetadataWriterBlock metadataWriterBlock);

  // Element metadata itself, a client extension's entry metadata, or a
  // visual element's metadata extension; other messages are left alone.
  void writeMetadataToProto(google::protobuf::Message& message) const override;
  std::string debugDescription() const;

 private:
  VKMMetadataWriterBlock metadataWriterBlock_;
};
