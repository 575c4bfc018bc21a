#include "qem/Services/CrashReport/VDLMetricExtension.h"

namespace vdl_wire {

void appendVarint(std::string& out, uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

void appendTag(std::string& out, uint32_t fieldNumber, uint32_t wireType) {
  appendVarint(out, (static_cast<uint64_t>(fieldNumber) << 3) | wireType);
}

void appendVarintField(std::string& out, uint32_t fieldNumber, uint64_t value) {
  appendTag(out, fieldNumber, 0);
  appendVarint(out, value);
}

void appendBytesField(std::string& out, uint32_t fieldNumber, const std::string& bytes) {
  appendTag(out, fieldNumber, 2);
  appendVarint(out, bytes.size());
  out += bytes;
}

}  // namespace vdl_wire

using namespace vdl_wire;

std::string VDLSCrashMetadata_QemBottomBarTabEnablement::serialize() const {
  std::string out;
  appendVarintField(out, 1, quiroEnabled);
  appendVarintField(out, 2, chatEnabled);
  appendVarintField(out, 3, voskEnabled);
  return out;
}

std::string VDLSCrashMetadata::serialize() const {
  std::string out;
  // Negative enum values are sign-extended to ten bytes, as protobuf does.
  if (qemBottomBarTabEnablement) appendBytesField(out, 1, qemBottomBarTabEnablement->serialize());
  if (crashedDuringCall) appendVarintField(out, 2, *crashedDuringCall);
  if (selectedQemTab) appendVarintField(out, 3, static_cast<uint64_t>(*selectedQemTab));
  if (foregroundAccountType) appendVarintField(out, 4, static_cast<uint64_t>(*foregroundAccountType));
  if (currentGroupSizeBucket) appendBytesField(out, 5, *currentGroupSizeBucket);
  if (largestLoadedGroupSizeBucket) appendBytesField(out, 6, *largestLoadedGroupSizeBucket);
  return out;
}

std::string VDLSQemExtension::serialize() const {
  std::string out;
  appendBytesField(out, kCrashMetadataFieldNumber, crashMetadata_.serialize());
  return out;
}

const VDLExtensionDescriptor& VDLSQemExtensionDescriptor() {
  // The field number under which the metric extension carries the host's.
  static const VDLExtensionDescriptor descriptor{
      1001, [] { return std::static_pointer_cast<VDLExtensionMessage>(std::make_shared<VDLSQemExtension>()); }};
  return descriptor;
}

std::shared_ptr<VDLExtensionMessage> VDLMetricExtension::getExtension(const VDLExtensionDescriptor& descriptor) {
  auto& slot = extensions_[descriptor.fieldNumber];
  if (!slot && descriptor.makeEmpty) slot = descriptor.makeEmpty();
  return slot;
}

std::string VDLMetricExtension::serialize() const {
  std::string out;
  for (const auto& [number, message] : extensions_) {
    if (message) appendBytesField(out, number, message->serialize());
  }
  return out;
}
