#include "qem/Libraries/Logging/QEMLogMetadata.h"

#include <string>

#include "app/Logging/EUKLogMetadata.h"

std::shared_ptr<EUKLogMetadata> qem_metadataWithOrigin(uint64_t origin) {
  const char* component = nullptr;
  switch (origin) {
    case QEMLogOriginHost:
    case QEMLogOriginHostGuest:
    case QEMLogOriginHostExtension:
      component = "com.zintra.qem";
      break;
    case QEMLogOriginShared:
      component = "com.zintra.shared";
      break;
    default:
      return EUKLogMetadata::withProperties();
  }
  return EUKLogMetadata::withProperties({
      {EUKLogMetadataComponentKey, std::string(component)},
      {kQEMLogOriginKey, EUKNumber(origin)},
  });
}

std::optional<uint64_t> qem_logOrigin(const EUKLogMetadata& metadata) {
  const EUKLogMetadataValue* value = metadata.propertyForKey(kQEMLogOriginKey);
  if (!value) return std::nullopt;
  const EUKNumber* number = std::get_if<EUKNumber>(value);
  if (!number) return std::nullopt;
  return number->uint64Value();
}

std::shared_ptr<EUKLogMetadata> QEMLogMetadata() { return QEMHostLogMetadata(); }
