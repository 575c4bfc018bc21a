#include "app/Logging/QEMGlobalLogFilter.h"

#include "app/Logging/EUKLogMessage.h"

QEMGlobalLogFilter::QEMGlobalLogFilter(uint64_t minimumLevel)
    : EUKLogMinimumLevelFilter(minimumLevel),
      nonVoskComponents_{"com.zintra.solvaric", "com.zintra.quiro", "com.zintra.qem", "com.zintra.vandle"} {}

bool QEMGlobalLogFilter::allowLogMessage(const EUKLogMessage& message) {
  if (message.level() == EUKLogLevelInfo) {
    std::optional<std::string> component = message.component();
    if (!component || !nonVoskComponents_.contains(*component)) return true;
  }
  return EUKLogMinimumLevelFilter::allowLogMessage(message);
}
