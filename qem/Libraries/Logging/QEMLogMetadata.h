#pragma once

#include <cstdint>
#include <memory>
#include <optional>

class EUKLogMetadata;

// Metadata key holding the log origin: the layer that wrote a line, as a bit
// that log writers test against the origins they accept.
inline constexpr const char* kQEMLogOriginKey = "QEMLogOrigin";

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
// made once for the process. The same content as qem::Log's.
std::shared_ptr<EUKLogMetadata> QEMLogMetadata();
