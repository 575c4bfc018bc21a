// The chat-call parameters carried in the query of a meeting link: what
// decodes and can be written reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/Logging/EUKLogMultiplexer.h"
#include "qem/Services/Calling/Entities/QEMChatCallingParameters.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Refusals are logged; keep the fuzzer's output to its own.
  EUKLogMultiplexer::sharedInstance()->stopForwardingMessagesToZEBLogger();
  EUKLogMultiplexer::sharedInstance()->setCaptureCallStack(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parameters =
      QEMChatCallingParameters::decodeFromQueryString(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parameters) return 0;
  auto query = parameters->encodeToQueryString();
  if (!query) return 0;
  auto again = QEMChatCallingParameters::decodeFromQueryString(*query);
  if (!again || again->inviterTumoID() != parameters->inviterTumoID() ||
      again->conversationID() != parameters->conversationID() || again->callType() != parameters->callType() ||
      again->joinFlow() != parameters->joinFlow() || again->startAction() != parameters->startAction() ||
      again->meetingCode().value_or("") != parameters->meetingCode().value_or("")) {
    std::abort();
  }
  return 0;
}
