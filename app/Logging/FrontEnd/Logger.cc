#include "app/Logging/FrontEnd/Logger.h"

#include "app/Logging/EUKLogContext.h"
#include "app/Logging/EUKLogMultiplexer.h"
#include "app/Logging/FrontEnd/LogMessageConversion.h"

namespace log_frontend_detail {

void emit(uint64_t level, const std::optional<LogMetadata>& loggerMetadata, const LogMessageArg& message,
          const LogMetadataArg& metadata, const LogCallstackArg& callstack, const LogCallSite& site) {
  if (level == EUKLogLevelDebug) return;
  LogMessage built = message.get();
  std::optional<LogMetadata> merged = LogMergeMetadata(loggerMetadata, metadata.get());
  std::optional<std::vector<std::string>> stack = callstack.get();
  std::shared_ptr<EUKLogMetadata> core = merged ? EUKLogMetadataFromHasMetadata(*merged) : nullptr;
  EUKLogMultiplexer::sharedInstance()->logWithMessage(
      EUKLogMessageFromLogMessage(level, built, site.file, site.function, site.line, EUKCurrentThreadName(),
                                  EUKCurrentDispatchQueueLabel(), stack, std::move(core)));
}

void emitFormatted(uint64_t level, const LogFormat& format, std::string formattedString,
                   const LogFormatOptions& options) {
  EUKLogMessageParts parts;
  parts.level = level;
  parts.format = format.format;
  parts.formattedString = std::move(formattedString);
  parts.file = format.site.file;
  parts.function = format.site.function;
  parts.line = format.site.line;
  parts.threadName = EUKCurrentThreadName();
  parts.dispatchQueueLabel = EUKCurrentDispatchQueueLabel();
  parts.callstack = options.callstack;
  parts.metadata = options.metadata;
  EUKLogMultiplexer::sharedInstance()->logWithMessage(EUKLogMessageFromParts(std::move(parts)));
}

}  // namespace log_frontend_detail

Logger::Logger(std::optional<std::string> obfuscatedTumoID, std::optional<std::string> component,
               std::optional<Error> cause, std::optional<std::vector<std::string>> callstack)
    : Logger(LogMetadata(std::move(obfuscatedTumoID), std::move(component), std::move(cause), std::move(callstack))) {}

Logger::Logger(const LogMetadata& metadata) {
  if (!metadata.isEmpty()) metadata_ = metadata;
}

LogMetadata& Logger::ensureMetadata() {
  if (!metadata_) metadata_.emplace();
  return *metadata_;
}

std::optional<std::string> Logger::obfuscatedTumoID() const {
  return metadata_ ? metadata_->obfuscatedTumoID() : std::nullopt;
}
std::optional<std::string> Logger::component() const { return metadata_ ? metadata_->component() : std::nullopt; }
std::optional<Error> Logger::cause() const { return metadata_ ? metadata_->cause() : std::nullopt; }
std::optional<std::vector<std::string>> Logger::callstack() const {
  return metadata_ ? metadata_->callstack() : std::nullopt;
}
void Logger::setObfuscatedTumoID(std::optional<std::string> value) {
  ensureMetadata().setObfuscatedTumoID(std::move(value));
}
void Logger::setComponent(std::optional<std::string> value) { ensureMetadata().setComponent(std::move(value)); }
void Logger::setCause(std::optional<Error> value) { ensureMetadata().setCause(std::move(value)); }
void Logger::setCallstack(std::optional<std::vector<std::string>> value) {
  ensureMetadata().setCallstack(std::move(value));
}
