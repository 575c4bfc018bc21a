#include "app/Logging/FrontEnd/LogMetadata.h"

#include <functional>

#include "app/Logging/EUKLogCallstack.h"
#include "app/Logging/EUKLogMetadata.h"
#include "app/Logging/FrontEnd/LogErrorCause.h"

namespace {

template <typename T>
std::optional<T> firstPresent(const std::optional<T>& preferred, const std::optional<T>& fallback) {
  return preferred ? preferred : fallback;
}

}  // namespace

LogMetadata LogMetadata::mergedWith(const LogMetadata& overriding) const {
  return LogMetadata(firstPresent(overriding.obfuscatedTumoIDValue, obfuscatedTumoIDValue),
                     firstPresent(overriding.componentValue, componentValue),
                     firstPresent(overriding.causeValue, causeValue),
                     firstPresent(overriding.callstackValue, callstackValue));
}

std::optional<LogMetadata> LogMergeMetadata(const std::optional<LogMetadata>& loggerMetadata,
                                            const std::optional<LogMetadata>& callMetadata) {
  if (!loggerMetadata) return callMetadata;
  if (!callMetadata) return loggerMetadata;
  return loggerMetadata->mergedWith(*callMetadata);
}

std::shared_ptr<EUKLogMetadata> EUKLogMetadataFromFields(const std::optional<std::string>& obfuscatedTumoID,
                                                         const std::optional<std::string>& component,
                                                         const std::optional<Error>& cause,
                                                         const std::optional<std::vector<std::string>>& callstack) {
  EUKLogMetadata::Parts parts;
  parts.obfuscatedTumoID = obfuscatedTumoID;
  parts.component = component;
  if (cause) parts.cause = EUKLogErrorCause::withError(*cause);
  if (callstack) parts.callstack = std::make_shared<EUKLogSymbolCallstack>(*callstack);
  return EUKLogMetadata::metadataWith(parts);
}

bool EUKLogErrorCause::isEqual(const EUKLogObject& other) const {
  if (this == &other) return true;
  auto* o = dynamic_cast<const EUKLogErrorCause*>(&other);
  return o && o->error_.domain() == error_.domain() && o->error_.code() == error_.code() &&
         o->error_.description() == error_.description();
}

size_t EUKLogErrorCause::hash() const {
  return std::hash<std::string>()(error_.domain()) ^ static_cast<size_t>(error_.code());
}
