#include "orvandakit/Common/EventPublishing/CombinePSPublisher.h"

#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKLogLevel.h"

namespace event_publishing_detail {

void logBufferOverflow(const char* eventClassName, size_t limit) {
  EUKLogWithFormat(EUKLogLevelError, __FILE__, __func__, __LINE__, nullptr,
                   "Bus bridge subscriber for %@ holds more than %@ undelivered events; dropping the oldest",
                   std::string(eventClassName), static_cast<uint64_t>(limit));
}

}  // namespace event_publishing_detail
