#include "app/Logging/FrontEnd/LogMessageConversion.h"

#include "app/Logging/EUKLogCallstack.h"
#include "app/Logging/EUKLogConstantString.h"
#include "app/Logging/EUKSafeParameter.h"
#include "app/Logging/FrontEnd/DataClassification.h"

namespace {

std::optional<std::string> textOf(const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; }

}  // namespace

std::shared_ptr<EUKLogMessage> EUKLogMessageFromLogMessage(uint64_t level, const LogMessage& message,
                                                           const char* file, const char* function, uint64_t line,
                                                           std::optional<std::string> threadName,
                                                           std::optional<std::string> dispatchQueueLabel,
                                                           const std::optional<std::vector<std::string>>& callstack,
                                                           std::shared_ptr<EUKLogMetadata> metadata) {
  EUKLogMessage::Fields f;
  f.level = level;
  f.setConstantFormat(EUKLogConstantString(message.format()));
  f.formattedString = message.fullyFormattedString;
  f.file = textOf(file);
  f.function = textOf(function);
  f.line = line;
  f.threadName = std::move(threadName);
  f.dispatchQueueLabel = std::move(dispatchQueueLabel);
  if (callstack) f.callstack = std::make_shared<EUKLogSymbolCallstack>(*callstack);
  if (!message.parameters.empty()) {
    EUKSafeParameters safe;
    for (size_t i = 0; i < message.parameters.size(); ++i) {
      const LogParameter& p = message.parameters[i];
      safe[i] = EUKSafeStringParameter::parameterWithString(p.value, EUKSafeParameterTypeForClassification(p.dataType));
    }
    f.safeParameters = std::move(safe);
  }
  f.logMetadata = std::move(metadata);
  return EUKLogMessage::make(std::move(f));
}

std::shared_ptr<EUKLogMessage> EUKLogMessageFromParts(EUKLogMessageParts parts) {
  EUKLogMessage::Fields f;
  f.level = parts.level;
  if (parts.format) f.setConstantFormat(EUKLogConstantString(parts.format->str()));
  f.formattedString = std::move(parts.formattedString);
  f.file = textOf(parts.file);
  f.function = textOf(parts.function);
  f.line = parts.line;
  f.threadName = std::move(parts.threadName);
  f.dispatchQueueLabel = std::move(parts.dispatchQueueLabel);
  if (parts.callstack) f.callstack = std::make_shared<EUKLogSymbolCallstack>(*parts.callstack);
  // The core keeps "absent, never empty".
  if (parts.safeParameters && !parts.safeParameters->empty()) f.safeParameters = std::move(parts.safeParameters);
  f.logMetadata = std::move(parts.metadata);
  return EUKLogMessage::make(std::move(f));
}
