#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/Logging/EUKLogInterfaces.h"

// "function: text", or the text alone when the function name is empty.
class EUKOSLogLoggerFormatter : public EUKLogFormatter {
 public:
  std::string formattedLogMessage(const EUKLogMessage& message) override;
};

// The console logger: one "[LEVEL] text" line per message on stderr (the
// system log of this platform). Levels outside 1 to 4 and empty texts are not
// written. With |mapLevelsToOSLogTypes| the level still prefixes the line, as
// stderr has no message types of its own.
class EUKOSLogLogger : public EUKSyncLogger {
 public:
  using LineWriter = std::function<void(std::string_view line)>;

  EUKOSLogLogger(std::shared_ptr<EUKLogFilter> filter, bool mapLevelsToOSLogTypes,
                 std::shared_ptr<EUKLogFormatter> formatter = nullptr);
  // |writer| receives each line without its newline (tests); null writes to stderr.
  EUKOSLogLogger(std::shared_ptr<EUKLogFilter> filter, bool mapLevelsToOSLogTypes,
                 std::shared_ptr<EUKLogFormatter> formatter, LineWriter writer);

  void logWithMessage(const std::shared_ptr<EUKLogMessage>& message) override;
  std::shared_ptr<EUKLogFilter> filter() override { return filter_; }
  bool mapLevelsToOSLogTypes() const { return mapLevelsToOSLogTypes_; }
  const std::shared_ptr<EUKLogFormatter>& formatter() const { return formatter_; }

 private:
  std::shared_ptr<EUKLogFilter> filter_;
  bool mapLevelsToOSLogTypes_;
  std::shared_ptr<EUKLogFormatter> formatter_;
  LineWriter writer_;
};
