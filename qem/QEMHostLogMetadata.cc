#include "qem/QEMHostLogMetadata.h"

#include "app/Logging/EUKLogMetadata.h"

std::shared_ptr<EUKLogMetadata> QEMHostLogMetadata() {
  static const std::shared_ptr<EUKLogMetadata> metadata = EUKLogMetadata::withProperties({
      {EUKLogMetadataComponentKey, std::string("com.zintra.qem")},
      {kQEMLogOriginKey, EUKNumber(kQEMLogOriginHost)},
  });
  return metadata;
}
