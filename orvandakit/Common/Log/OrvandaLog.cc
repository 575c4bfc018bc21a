#include "orvandakit/Common/Log/OrvandaLog.h"

#include "app/Logging/EUKLogMetadata.h"

namespace orvandakit {

std::shared_ptr<EUKLogMetadata> Log::logMetadata() {
  // A function-local static: concurrent first calls make it once.
  static const std::shared_ptr<EUKLogMetadata> metadata = EUKLogMetadata::metadataWithComponent("OrvandaKit");
  return metadata;
}

}  // namespace orvandakit
