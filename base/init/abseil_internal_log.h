#pragma once

// Routes Abseil's internal log messages into the process log. Installed when
// the program starts.

#include <string>

#include "absl/base/log_severity.h"

namespace base {

struct Zintra3AbseilInternalLog {
  // Writes |message| at |severity| with |file| and |line| as its location.
  static void Hook(absl::LogSeverity severity, const char* file, int line, const std::string& message);
  // Negative severities become INFO, those above FATAL become ERROR.
  static absl::LogSeverity MapSeverity(int severity);
  // Whether the hook is Abseil's internal-log function.
  static bool Installed();
};

}  // namespace base
