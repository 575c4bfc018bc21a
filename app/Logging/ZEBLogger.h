#pragma once

// The older logging package, kept as a small facade for code that still logs
// through it. By default its shared logger writes "[LEVEL] function: text"
// lines to stderr; once the host reroutes it (EUKRerouteToolkitLogger), every
// call ends in the log multiplexer instead.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/Logging/EUKLogArgument.h"

enum ZEBLogLevel : uint64_t {
  ZEBLogLevelUnknown = 0,
  ZEBLogLevelDebug = 1,
  ZEBLogLevelInfo = 2,
  ZEBLogLevelError = 3,
  ZEBLogLevelFault = 4,
};

// Decides whether a formatted line at a level is logged.
class ZEBLogFilter {
 public:
  virtual ~ZEBLogFilter() = default;
  virtual bool shouldLog(const std::string& text, uint64_t level) = 0;
};

// Allows levels from |minimumLevel| upwards.
class ZEBLogLevelFilter : public ZEBLogFilter {
 public:
  explicit ZEBLogLevelFilter(uint64_t minimumLevel) : minimumLevel_(minimumLevel) {}
  bool shouldLog(const std::string&, uint64_t level) override { return level >= minimumLevel_; }

 private:
  uint64_t minimumLevel_;
};

class ZEBLogFormatter {
 public:
  virtual ~ZEBLogFormatter() = default;
  virtual std::string formatLine(uint64_t level, const std::string& function, const std::string& text) = 0;
};

// "[ERROR] function: text", or "[ERROR] text" without a function.
class ZEBStandardLogFormatter : public ZEBLogFormatter {
 public:
  std::string formatLine(uint64_t level, const std::string& function, const std::string& text) override;
};

class ZEBLogWriter {
 public:
  virtual ~ZEBLogWriter() = default;
  virtual void writeLine(const std::string& line) = 0;
};

class ZEBStandardErrorLogWriter : public ZEBLogWriter {
 public:
  void writeLine(const std::string& line) override;
};

class ZEBLogger {
 public:
  // A logger with the standard formatter, the stderr writer and no filter.
  ZEBLogger();
  virtual ~ZEBLogger() = default;

  static std::shared_ptr<ZEBLogger> sharedLogger();
  // Replaces the shared logger; null restores a default one.
  static void setSharedLogger(std::shared_ptr<ZEBLogger> logger);

  // The package's single entry: function name (may be null), format,
  // argument list, level.
  virtual void logInternal(const char* function, std::string_view format, std::span<const EUKLogArgument> arguments,
                           uint64_t level);

  template <typename... Args>
  void log(uint64_t level, const char* function, std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
      logInternal(function, format, {}, level);
    } else {
      const EUKLogArgument arguments[] = {EUKMakeLogArgument(args)...};
      logInternal(function, format, std::span<const EUKLogArgument>(arguments, sizeof...(Args)), level);
    }
  }

  virtual std::shared_ptr<ZEBLogWriter> writer() const;
  virtual void setWriter(std::shared_ptr<ZEBLogWriter> writer);
  virtual std::shared_ptr<ZEBLogFormatter> formatter() const;
  virtual void setFormatter(std::shared_ptr<ZEBLogFormatter> formatter);
  virtual std::shared_ptr<ZEBLogFilter> filter() const;
  virtual void setFilter(std::shared_ptr<ZEBLogFilter> filter);

 private:
  std::shared_ptr<ZEBLogWriter> writer_;
  std::shared_ptr<ZEBLogFormatter> formatter_;
  std::shared_ptr<ZEBLogFilter> filter_;
};

#define ZEB_LOG(level, format, ...) \
  ZEBLogger::sharedLogger()->log((level), __func__, format __VA_OPT__(, ) __VA_ARGS__)
