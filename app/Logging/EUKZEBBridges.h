#pragma once

// The two bridges between the log multiplexer and the older logging package.

#include <memory>

#include "app/Logging/EUKLogInterfaces.h"
#include "app/Logging/ZEBLogger.h"

class EUKLogMultiplexer;

// Until the host reroutes the older package, the multiplexer hands every
// message to that package's shared logger through this logger.
class EUKZEBForwardingLogger : public EUKSyncLogger {
 public:
  // Passes "%@" with the formatted string at the mapped level (1 to 4 kept,
  // anything else the package's unknown level 0).
  void logWithMessage(const std::shared_ptr<EUKLogMessage>& message) override;
};

// The older package's shared logger once rerouted: every call into the
// package becomes a message of the multiplexer. Writers, formatters and filters
// set on it have no effect.
class EUKLoggingReroutingZEBLogger : public ZEBLogger {
 public:
  // Null when |multiplexer| is null. Stops the multiplexer's forwarding logger
  // first, so that messages cannot loop between the two bridges. The
  // |stackTraceFilter| decides which lines get a call stack.
  static std::shared_ptr<EUKLoggingReroutingZEBLogger> create(std::shared_ptr<EUKLogMultiplexer> multiplexer,
                                                              std::shared_ptr<ZEBLogFilter> stackTraceFilter);
  // The same with a stack-trace filter that allows levels from 3 upwards.
  static std::shared_ptr<EUKLoggingReroutingZEBLogger> create(std::shared_ptr<EUKLogMultiplexer> multiplexer);

  EUKLoggingReroutingZEBLogger(std::shared_ptr<EUKLogMultiplexer> multiplexer,
                               std::shared_ptr<ZEBLogFilter> stackTraceFilter);

  void logInternal(const char* function, std::string_view format, std::span<const EUKLogArgument> arguments,
                   uint64_t level) override;

  std::shared_ptr<ZEBLogWriter> writer() const override { return nullptr; }
  void setWriter(std::shared_ptr<ZEBLogWriter>) override {}
  std::shared_ptr<ZEBLogFormatter> formatter() const override { return nullptr; }
  void setFormatter(std::shared_ptr<ZEBLogFormatter>) override {}
  std::shared_ptr<ZEBLogFilter> filter() const override { return nullptr; }
  void setFilter(std::shared_ptr<ZEBLogFilter>) override {}

  const std::shared_ptr<EUKLogMultiplexer>& multiplexer() const { return multiplexer_; }
  const std::shared_ptr<ZEBLogFilter>& stackTraceFilter() const { return stackTraceFilter_; }

 private:
  std::shared_ptr<EUKLogMultiplexer> multiplexer_;
  std::shared_ptr<ZEBLogFilter> stackTraceFilter_;
};

// Makes a rerouting logger over the shared multiplexer the older package's
// shared logger (the host's debug-logging set-up calls this early at start).
void EUKRerouteToolkitLogger();
