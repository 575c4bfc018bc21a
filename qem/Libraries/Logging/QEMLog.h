#pragma once

// The host's structured log entry for code written against LogMessage values
// rather than the format macros:
//
//   qem::Log::log(LogMessage{"Loaded ", LogValue(n, DataClassification::noUserData), " items."},
//                 EUKLogLevelInfo, __FILE__, __func__, __LINE__);
//
// Any module may declare its own conforming type (a type with a static
// logMetadata()) and log through LogEntry<ThatType>; only the metadata
// differs between conformers.

#include <concepts>
#include <cstdint>
#include <memory>

#include "app/Logging/EUKLogLevel.h"
#include "app/Logging/FrontEnd/LogMessage.h"

class EUKLogMetadata;

namespace qem {

// A conforming type supplies the metadata that marks its module's lines. It is
// never instantiated by the logging code.
template <typename T>
concept LogProtocol = requires {
  { T::logMetadata() } -> std::convertible_to<std::shared_ptr<EUKLogMetadata>>;
};

namespace log_detail {
// Builds the message (constant format from the static segments, one safe
// string parameter per interpolation keyed by position, no thread name, queue
// label or call stack) and hands it to the shared multiplexer.
void send(const LogMessage& message, uint64_t level, const char* file, const char* function, uint64_t line,
          std::shared_ptr<EUKLogMetadata> metadata);
}  // namespace log_detail

// Reached after a resumable assertion has been logged. Empty: execution goes
// on after the call site; a debugger can break on it.
void ResumableAssertDebugTrap();

// The entries every conforming type gets: `struct MyLog : LogEntry<MyLog>`.
template <typename Self>
struct LogEntry {
  static void log(const LogMessage& message, uint64_t level, const char* file, const char* function, uint64_t line) {
    static_assert(LogProtocol<Self>);
    log_detail::send(message, level, file, function, line, Self::logMetadata());
  }

  // The message comes from |producer|, evaluated at once.
  template <typename F>
    requires std::convertible_to<std::invoke_result_t<F&>, LogMessage>
  static void logError(F&& producer, const char* file, const char* function, uint64_t line) {
    log(producer(), EUKLogLevelError, file, function, line);
  }
  template <typename F>
    requires std::convertible_to<std::invoke_result_t<F&>, LogMessage>
  static void logInfo(F&& producer, const char* file, const char* function, uint64_t line) {
    log(producer(), EUKLogLevelInfo, file, function, line);
  }

  // An impossible state: the message at FAULT, then a fixed INFO line, then
  // the debug trap. Returns to the caller, which recovers on its own.
  template <typename F>
    requires std::convertible_to<std::invoke_result_t<F&>, LogMessage>
  static void resumableAssert(F&& producer, const char* file, const char* function, uint64_t line) {
    log(producer(), EUKLogLevelFault, file, function, line);
    log(LogMessage("Will go to ResumableAssertDebugTrap"), EUKLogLevelInfo, file, function, line);
    ResumableAssertDebugTrap();
  }
};

// The host framework's conforming type: origin 1, component "com.zintra.qem".
class Log : public LogEntry<Log> {
 public:
  Log() = delete;
  // Made once for the process on first use.
  static std::shared_ptr<EUKLogMetadata> logMetadata();
};

}  // namespace qem

// The call site's own file, function and line.
#define QEM_LOG(level, message) ::qem::Log::log((message), (level), __FILE__, __func__, __LINE__)
