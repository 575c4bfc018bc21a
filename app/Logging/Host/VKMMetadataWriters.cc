#include "app/Logging/Host/VKMMetadataWriters.h"

#include "protos/client/muskel_metadata.pb.h"
#include "protos/client/visual_element.pb.h"

using orvanda::muskel::KIZMusKelClientExtension;
using orvanda::muskel::KIZMusKelVisualElementMetadata;

namespace {

VKMMetadataWriterBlock orNoOp(VKMMetadataWriterBlock block) {
  if (block) return block;
  return [](KIZMusKelVisualElementMetadata&) {};
}

std::string describeWrite(const VKMMetadataWriterBlock& block) {
  KIZMusKelVisualElementMetadata message;
  block(message);
  return message.ShortDebugString();
}

}  // namespace

VKMInteractionMetadata::VKMInteractionMetadata(VKMMetadataWriterBlock metadataWriterBlock)
    : metadataWriterBlock_(orNoOp(std::move(metadataWriterBlock))) {}

void VKMInteractionMetadata::writeInteractionMetadataToClientRequestContext(
    orvanda::log::LOGClientRequestContext& context) const {
  if (!context.has_client_interaction_metadata()) return;
  auto* interaction = context.mutable_client_interaction_metadata();
  if (!interaction->HasExtension(KIZMusKelVisualElementMetadata::muskel_interaction_metadata)) return;
  metadataWriterBlock_(*interaction->MutableExtension(KIZMusKelVisualElementMetadata::muskel_interaction_metadata));
}

std::string VKMInteractionMetadata::debugDescription() const { return describeWrite(metadataWriterBlock_); }

VKMVisualElementMetadata::VKMVisualElementMetadata(VKMMetadataWriterBlock metadataWriterBlock)
    : metadataWriterBlock_(orNoOp(std::move(metadataWriterBlock))) {}

void VKMVisualElementMetadata::writeMetadataToProto(google::protobuf::Message& message) const {
  if (auto* metadata = dynamic_cast<KIZMusKelVisualElementMetadata*>(&message)) {
    metadataWriterBlock_(*metadata);
  } else if (auto* extension = dynamic_cast<KIZMusKelClientExtension*>(&message)) {
    metadataWriterBlock_(*extension->mutable_client_entry()->mutable_visual_element_metadata());
  } else if (auto* element = dynamic_cast<orvanda::log::LOGVisualElementLiteProto*>(&message)) {
    metadataWriterBlock_(*element->MutableExtension(KIZMusKelVisualElementMetadata::muskel_ve_metadata));
  }
}

std::string VKMVisualElementMetadata::debugDescription() const { return describeWrite(metadataWriterBlock_); }
