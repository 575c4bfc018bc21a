#pragma once

#include <memory>

class EUKLogMetadata;

// Metadata key holding the log origin: the layer that wrote a line, as a bit
// that log writers test against the origins they accept. The one key of the
// host; qem/Libraries/Logging reads and writes the same.
inline constexpr const char* kQEMLogOriginKey = "QEMLogOrigin";
// The origin of the host's own lines.
inline constexpr int kQEMLogOriginHost = 1;

// The metadata passed with the host's log lines: component "com.zintra.qem",
// log origin 1 (host). Made once.
std::shared_ptr<EUKLogMetadata> QEMHostLogMetadata();
