#pragma once

#include <cstdint>

// Log levels. Any other value is carried as is and prints as "UNKNOWN".
enum EUKLogLevel : uint64_t {
  EUKLogLevelDebug = 1,
  EUKLogLevelInfo = 2,
  EUKLogLevelError = 3,
  EUKLogLevelFault = 4,
};

// "DEBUG", "INFO", "ERROR", "FAULT", or "UNKNOWN" for any other value.
const char* EUKLogLevelDescription(uint64_t level);
