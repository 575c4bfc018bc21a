#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "qem/QEMHostLogMetadata.h"

class EUKLogMetadata;

enum QEMLogOrigin : uint64_t {
  QEMLogOriginHost = 1,
  QEMLogOriginShared = 2,
  QEMLogOriginHostGuest = 4,
  QEMLogOriginHostExtension = 8,
};

// New metadata marked with |origin|: origins 1, 4 and 8 carry the component
// "com.zintra.qem", origin 2 "com.zintra.shared"; any other origin gives
// plain metadata with neither the origin nor a component.
std::shared_ptr<EUKLogMetadata> qem_metadataWithOrigin(uint64_t origin);

// The origin stored in |metadata|; absent when it carries none.
std::optional<uint64_t> qem_logOrigin(const EUKLogMetadata& metadata);

// The host's metadata for lines written through the logging macros: origin 1,
// made once for the process: the same object as QEMHostLogMetadata().
std::shared_ptr<EUKLogMetadata> QEMLogMetadata();
