#pragma once

// Conversions of front-end values into the core's log message. Also used by
// the host's and the app layer's logging facades.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Logging/EUKLogMessage.h"
#include "app/Logging/FrontEnd/LogMessage.h"
#include "app/Logging/FrontEnd/StaticString.h"

class EUKLogMetadata;

// Every parameter becomes a safe string parameter under its position, typed
// from its classification (0 when unclassified); the segments joined form the
// constant format. A given call stack becomes a symbol call stack.
std::shared_ptr<EUKLogMessage> EUKLogMessageFromLogMessage(uint64_t level, const LogMessage& message,
                                                           const char* file, const char* function, uint64_t line,
                                                           std::optional<std::string> threadName,
                                                           std::optional<std::string> dispatchQueueLabel,
                                                           const std::optional<std::vector<std::string>>& callstack,
                                                           std::shared_ptr<EUKLogMetadata> metadata);

// The pieces of a message; absent pieces stay absent. A given format is
// marked constant.
struct EUKLogMessageParts {
  uint64_t level = 0;
  std::optional<StaticString> format;
  std::optional<std::string> formattedString;
  const char* file = nullptr;
  const char* function = nullptr;
  uint64_t line = 0;
  std::optional<std::string> threadName;
  std::optional<std::string> dispatchQueueLabel;
  std::optional<std::vector<std::string>> callstack;
  std::optional<EUKSafeParameters> safeParameters;
  std::shared_ptr<EUKLogMetadata> metadata;
};

std::shared_ptr<EUKLogMessage> EUKLogMessageFromParts(EUKLogMessageParts parts);
