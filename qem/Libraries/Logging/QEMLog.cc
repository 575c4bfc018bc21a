#include "qem/Libraries/Logging/QEMLog.h"

#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/FrontEnd/LogMessageConversion.h"
#include "qem/Libraries/Logging/QEMLogMetadata.h"

namespace qem {

void log_detail::send(const LogMessage& message, uint64_t level, const char* file, const char* function,
                      uint64_t line, std::shared_ptr<EUKLogMetadata> metadata) {
  auto built = EUKLogMessageFromLogMessage(level, message, file, function, line, std::nullopt, std::nullopt,
                                           std::nullopt, std::move(metadata));
  EUKLogMultiplexer::sharedInstance()->logWithMessage(built);
}

__attribute__((noinline)) void ResumableAssertDebugTrap() { asm volatile(""); }

std::shared_ptr<EUKLogMetadata> Log::logMetadata() {
  static const std::shared_ptr<EUKLogMetadata> metadata = qem_metadataWithOrigin(QEMLogOriginHost);
  return metadata;
}

}  // namespace qem
