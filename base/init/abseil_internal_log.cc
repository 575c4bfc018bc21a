#include "base/init/abseil_internal_log.h"

#include <atomic>

#include "absl/base/internal/raw_logging.h"

namespace base {
namespace {
std::atomic<bool> installed{false};
}  // namespace

absl::LogSeverity Zintra3AbseilInternalLog::MapSeverity(int severity) {
  if (severity < 0) return absl::LogSeverity::kInfo;
  if (severity > static_cast<int>(absl::LogSeverity::kFatal)) return absl::LogSeverity::kError;
  return static_cast<absl::LogSeverity>(severity);
}

void Zintra3AbseilInternalLog::Hook(absl::LogSeverity severity, const char* file, int line,
                                    const std::string& message) {
  absl::raw_logging_internal::RawLog(MapSeverity(static_cast<int>(severity)), file, line, "%s",
                                     message.c_str());
}

bool Zintra3AbseilInternalLog::Installed() { return installed.load(); }

namespace {
const bool hook_installed = [] {
  absl::raw_logging_internal::RegisterInternalLogFunction(&Zintra3AbseilInternalLog::Hook);
  installed.store(true);
  return true;
}();
}  // namespace

}  // namespace base
