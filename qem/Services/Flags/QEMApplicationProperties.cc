#include "qem/Services/Flags/QEMApplicationProperties.h"

namespace {

void appendVarint(std::string& out, uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

void appendEnumField(std::string& out, uint32_t field, int32_t value) {
  appendVarint(out, field << 3);
  // Negative enum values are sign-extended, as protobuf does.
  appendVarint(out, static_cast<uint64_t>(static_cast<int64_t>(value)));
}

}  // namespace

std::string QEMApplicationProperties::data() const {
  std::string out;
  if (hasHostType_) appendEnumField(out, 1, hostType_);
  if (hasBuildType_) appendEnumField(out, 2, buildType_);
  return out;
}
