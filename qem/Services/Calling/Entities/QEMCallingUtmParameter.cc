#include "qem/Services/Calling/Entities/QEMCallingUtmParameter.h"

#include <functional>

namespace {

uint64_t fieldHash(const std::optional<std::string>& field) {
  return field ? static_cast<uint64_t>(std::hash<std::string>{}(*field)) : 0;
}

}  // namespace

bool QEMCallingUtmParameter::isEqual(const QEMCallingUtmParameter& other) const {
  if (this == &other) return true;
  return utmCampaign_ == other.utmCampaign_ && utmMedium_ == other.utmMedium_ && utmSource_ == other.utmSource_ &&
         utmTerm_ == other.utmTerm_ && utmContent_ == other.utmContent_;
}

uint64_t QEMCallingUtmParameter::hash() const {
  uint64_t h = fieldHash(utmCampaign_);
  h = h * 31 + fieldHash(utmMedium_);
  h = h * 31 + fieldHash(utmSource_);
  h = h * 31 + fieldHash(utmTerm_);
  h = h * 31 + fieldHash(utmContent_);
  return h;
}
