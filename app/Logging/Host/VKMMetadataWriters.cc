#include "app/Logging/Host/VKMMetadataWriters.h"

#include "protos/client/client_request_context.pb.h"
#include "protos/wire/logic/logs_VisualElementMetadata.h"

using muskel::logging::MusKelClientExtension;
using muskel::logging::MusKelVisualElementMetadata;

namespace {

VKMMetadataWriterBlock orNoOp(VKMMetadataWriterBlock block) {
  if (block) return block;
  return [](MusKelVisualElementMetadata&) {};
}

std::string describeWrite(const VKMMetadataWriterBlock& block) {
  MusKelVisualElementMetadata message;
  block(message);
  return message.ShortDebugString();
}

// The callback edits what the carrier already holds; the schema's writer
// then puts the result back where the carrier keeps it. A callback that
// changed nothing writes nothing, so a carrier without metadata gets no empty
// extension or entry.
template <typename Carrier>
void rewriteInCarrier(const VKMMetadataWriterBlock& block, const MusKelVisualElementMetadata& current,
                      Carrier& carrier) {
  MusKelVisualElementMetadata metadata = current;
  block(metadata);
  if (metadata.SerializeAsString() == current.SerializeAsString()) return;
  orvanda::logschema::writeVisualElementMetadata(metadata, carrier);
}

}  // namespace

VKMInteractionMetadata::VKMInteractionMetadata(VKMMetadataWriterBlock metadataWriterBlock)
    : metadataWriterBlock_(orNoOp(std::move(metadataWriterBlock))) {}

void VKMInteractionMetadata::writeInteractionMetadataToClientRequestContext(
    orvanda::log::LOGClientRequestContext& context) const {
  if (!context.has_client_interaction_metadata()) return;
  auto& interaction = *context.mutable_client_interaction_metadata();
  if (!interaction.HasExtension(MusKelVisualElementMetadata::muskel_interaction_metadata)) return;
  rewriteInCarrier(metadataWriterBlock_, interaction.GetExtension(MusKelVisualElementMetadata::muskel_interaction_metadata),
                   interaction);
}

std::string VKMInteractionMetadata::debugDescription() const { return describeWrite(metadataWriterBlock_); }

VKMVisualElementMetadata::VKMVisualElementMetadata(VKMMetadataWriterBlock metadataWriterBlock)
    : metadataWriterBlock_(orNoOp(std::move(metadataWriterBlock))) {}

void VKMVisualElementMetadata::writeMetadataToProto(google::protobuf::Message& message) const {
  if (auto* metadata = dynamic_cast<MusKelVisualElementMetadata*>(&message)) {
    metadataWriterBlock_(*metadata);
  } else if (auto* extension = dynamic_cast<MusKelClientExtension*>(&message)) {
    rewriteInCarrier(metadataWriterBlock_, extension->client_entry().visual_element_metadata(), *extension);
  } else if (auto* element = dynamic_cast<logs::VisualElementLiteProto*>(&message)) {
    rewriteInCarrier(metadataWriterBlock_, element->GetExtension(MusKelVisualElementMetadata::muskel_ve_metadata),
                     *element);
  }
}

std::string VKMVisualElementMetadata::debugDescription() const { return describeWrite(metadataWriterBlock_); }
