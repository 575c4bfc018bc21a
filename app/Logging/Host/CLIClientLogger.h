#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Logging/EUKLogInterfaces.h"

namespace orvanda::client {
class CLIClientEventMetadata;
class CLIClientLogEvent;
}  // namespace orvanda::client
namespace orvanda::eventid {
class EIDEventIdMessage;
}

class CLIClientLoggerListener;
class CMCCodeModuleCache;
class YIQBramwispLogger;

// What the client error logger asks of other services; start-up binds these
// to the registry.
struct CLIClientLoggerDependencies {
  // The "LogsiteMetadata__enable_logsite_metadata" flag of the CLICelIos
  // service. Unset: the flag's default, true.
  std::function<bool()> logsiteMetadataEnabled;
  // All bound CLIClientLoggerListener services (application scope), in
  // registry order. Unset: none.
  std::function<std::vector<std::shared_ptr<CLIClientLoggerListener>>()> listeners;
  // Null: the shared cache.
  std::shared_ptr<CMCCodeModuleCache> codeModuleCache;
};

// Uploads error-worthy log messages as client-error events (log source 327).
// Only messages with a compile-time constant format leave the device, with a
// hash of the formatted text instead of the text, and only upload-safe
// parameters. Errors and faults carry their call stack against the loaded
// code modules. Messages are handled one at a time on "CLIClientLogger".
class CLIClientLogger : public EUKAsyncLogger {
 public:
  static constexpr int32_t kLogSource = 327;

  // Makes its own event logger for log source 327. Null for an absent or
  // empty application name.
  static std::shared_ptr<CLIClientLogger> create(const std::optional<std::string>& applicationName,
                                                 std::shared_ptr<EUKLogFilter> filter = nullptr);
  // Null for an absent or empty application name or a null event logger.
  static std::shared_ptr<CLIClientLogger> create(const std::optional<std::string>& applicationName,
                                                 std::shared_ptr<YIQBramwispLogger> bramwispLogger,
                                                 std::shared_ptr<EUKLogFilter> filter = nullptr,
                                                 CLIClientLoggerDependencies dependencies = {});

  CLIClientLogger(std::string applicationName, std::shared_ptr<YIQBramwispLogger> bramwispLogger,
                  std::shared_ptr<EUKLogFilter> filter, CLIClientLoggerDependencies dependencies);
  ~CLIClientLogger() override;

  platform::dispatch::QueuePtr operationQueue() override { return queue_; }
  std::shared_ptr<EUKLogFilter> filter() override { return filter_; }
  const std::string& applicationName() const { return applicationName_; }
  const std::shared_ptr<YIQBramwispLogger>& logger() const { return logger_; }
  const orvanda::client::CLIClientEventMetadata& eventMetadata() const { return *eventMetadata_; }

  void logWithMessage(const std::shared_ptr<EUKLogMessage>& message) override;

  // The one event id of every event: all fields 0.
  static const orvanda::eventid::EIDEventIdMessage& dummyEventID();
  // "%-4d%-35s 0x%016lx %s + 0" of the index, file name, address, file name.
  static std::string formattedSymbolString(uint64_t index, const std::string& codeModuleFileName, uint64_t address);

 private:
  void addCallstack(const EUKLogMessage& message, orvanda::client::CLIClientLogEvent& event);

  std::string applicationName_;
  std::shared_ptr<YIQBramwispLogger> logger_;
  std::shared_ptr<EUKLogFilter> filter_;
  platform::dispatch::QueuePtr queue_;
  std::unique_ptr<orvanda::client::CLIClientEventMetadata> eventMetadata_;
  CLIClientLoggerDependencies dependencies_;
};
