#pragma once

#include <memory>

class EUKLogMetadata;

// Log-origin key and value of the host's own log lines.
inline constexpr const char* kQEMLogMetadataLogOriginKey = "EUKLogMetadataLogOrigin";
inline constexpr int kQEMLogOriginHost = 1;

// The metadata passed with the host's log lines: component "com.zintra.qem",
// log origin 1 (host). Made once.
std::shared_ptr<EUKLogMetadata> QEMHostLogMetadata();
