#include "app/Logging/EUKOSLogLogger.h"

#include <cstdio>

#include "app/Logging/EUKLogMessage.h"

std::string EUKOSLogLoggerFormatter::formattedLogMessage(const EUKLogMessage& message) {
  std::string text = message.formattedString().value_or("");
  const std::string& function = message.function() ? *message.function() : std::string();
  if (function.empty()) return text;
  return function + ": " + text;
}

EUKOSLogLogger::EUKOSLogLogger(std::shared_ptr<EUKLogFilter> filter, bool mapLevelsToOSLogTypes,
                               std::shared_ptr<EUKLogFormatter> formatter)
    : EUKOSLogLogger(std::move(filter), mapLevelsToOSLogTypes, std::move(formatter), nullptr) {}

EUKOSLogLogger::EUKOSLogLogger(std::shared_ptr<EUKLogFilter> filter, bool mapLevelsToOSLogTypes,
                               std::shared_ptr<EUKLogFormatter> formatter, LineWriter writer)
    : filter_(std::move(filter)),
      mapLevelsToOSLogTypes_(mapLevelsToOSLogTypes),
      formatter_(formatter ? std::move(formatter) : std::make_shared<EUKOSLogLoggerFormatter>()),
      writer_(std::move(writer)) {}

void EUKOSLogLogger::logWithMessage(const std::shared_ptr<EUKLogMessage>& message) {
  if (!message || message->level() < EUKLogLevelDebug || message->level() > EUKLogLevelFault) return;
  std::string text = formatter_->formattedLogMessage(*message);
  if (text.empty()) return;
  std::string line = std::string("[") + EUKLogLevelDescription(message->level()) + "] " + text;
  if (writer_) {
    writer_(line);
    return;
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}
