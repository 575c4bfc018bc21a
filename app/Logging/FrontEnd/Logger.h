#pragma once

// Logging for services and the app layer.
//
//   static const Logger kLogger(LogMetadata::withComponent("com.zintra.orvanda.calls"));
//   kLogger.info([&] { return LogMessage{"CallContext: Joining the meeting: ",
//                                        LogValue(code, DataClassification::serverKnownUserData)}; });
//   Log::error("Lost the connection.");
//
// The message, metadata and call stack are evaluated only when the line is
// emitted; the file, function and line are the caller's. Lines go to the
// shared log multiplexer on the calling thread. There is no debug level.

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

#include "app/Logging/EUKLogArgument.h"
#include "app/Logging/EUKLogLevel.h"
#include "app/Logging/FrontEnd/LogMessage.h"
#include "app/Logging/FrontEnd/LogMetadata.h"
#include "app/Logging/FrontEnd/StaticString.h"

class EUKLogMetadata;

#if defined(__cpp_lib_source_location)
using LogSourceLocation = std::source_location;
#else
// Compilers without std::source_location (clang before 15) have the builtins
// it is made of.
struct LogSourceLocation {
  static constexpr LogSourceLocation current(const char* file = __builtin_FILE(),
                                             const char* function = __builtin_FUNCTION(),
                                             uint_least32_t line = __builtin_LINE()) noexcept {
    return LogSourceLocation{file, function, line};
  }
  constexpr const char* file_name() const noexcept { return file; }
  constexpr const char* function_name() const noexcept { return function; }
  constexpr uint_least32_t line() const noexcept { return lineNumber; }

  const char* file;
  const char* function;
  uint_least32_t lineNumber;
};
#endif

// Where a log call was written.
struct LogCallSite {
  const char* file = nullptr;
  const char* function = nullptr;
  uint64_t line = 0;

  static LogCallSite current(LogSourceLocation location = LogSourceLocation::current()) {
    return LogCallSite{location.file_name(), location.function_name(), location.line()};
  }
};

namespace log_frontend_detail {

// A value given now or produced by a callable on demand. The callable is
// borrowed: it must outlive the log call, which a lambda written in the call
// always does.
template <typename T>
class Deferred {
 public:
  Deferred() = default;
  Deferred(std::nullopt_t) {}
  Deferred(const T& value) : value_(&value) {}
  template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Deferred> && std::invocable<F&> &&
             std::convertible_to<std::invoke_result_t<F&>, std::optional<T>>)
  Deferred(F&& producer)
      : producer_(const_cast<void*>(static_cast<const void*>(&producer))),
        call_([](void* p) -> std::optional<T> { return (*static_cast<std::remove_reference_t<F>*>(p))(); }) {}

  std::optional<T> get() const {
    if (value_) return *value_;
    if (call_) return call_(producer_);
    return std::nullopt;
  }

 private:
  const T* value_ = nullptr;
  void* producer_ = nullptr;
  std::optional<T> (*call_)(void*) = nullptr;
};

}  // namespace log_frontend_detail

// The message of a log call: a literal, a LogMessage, or a callable that
// returns one (evaluated only when the line is emitted).
class LogMessageArg {
 public:
  template <size_t N>
  consteval LogMessageArg(const char (&literal)[N]) : literal_(literal), hasLiteral_(true) {}
  LogMessageArg(const LogMessage& message) : message_(&message) {}
  template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, LogMessageArg> && std::invocable<F&> &&
             std::convertible_to<std::invoke_result_t<F&>, LogMessage>)
  LogMessageArg(F&& producer)
      : producer_(const_cast<void*>(static_cast<const void*>(&producer))),
        call_([](void* p) -> LogMessage { return (*static_cast<std::remove_reference_t<F>*>(p))(); }) {}

  LogMessage get() const {
    if (hasLiteral_) return LogMessage(literal_);
    if (message_) return *message_;
    return call_(producer_);
  }

 private:
  StaticString literal_;
  bool hasLiteral_ = false;
  const LogMessage* message_ = nullptr;
  void* producer_ = nullptr;
  LogMessage (*call_)(void*) = nullptr;
};

using LogMetadataArg = log_frontend_detail::Deferred<LogMetadata>;
using LogCallstackArg = log_frontend_detail::Deferred<std::vector<std::string>>;

// A static printf-style format with the place it was written.
struct LogFormat {
  template <size_t N>
  consteval LogFormat(const char (&literal)[N], LogSourceLocation location = LogSourceLocation::current())
      : format(literal), site{location.file_name(), location.function_name(), location.line()} {}

  StaticString format;
  LogCallSite site;
};

// Optional extras of a format-style line.
struct LogFormatOptions {
  std::optional<std::vector<std::string>> callstack;
  std::shared_ptr<EUKLogMetadata> metadata;
};

namespace log_frontend_detail {

// Builds and sends one line unless |level| is debug.
void emit(uint64_t level, const std::optional<LogMetadata>& loggerMetadata, const LogMessageArg& message,
          const LogMetadataArg& metadata, const LogCallstackArg& callstack, const LogCallSite& site);
void emitFormatted(uint64_t level, const LogFormat& format, std::string formattedString,
                   const LogFormatOptions& options);

template <typename... Args>
void emitFormat(uint64_t level, const LogFormat& format, const LogFormatOptions& options, const Args&... args) {
  std::string formatted;
  if constexpr (sizeof...(Args) == 0) {
    formatted = EUKFormatLogString(format.format.view(), nullptr, 0);
  } else {
    const EUKLogArgument arguments[] = {EUKMakeLogArgument(args)...};
    formatted = EUKFormatLogString(format.format.view(), arguments, sizeof...(Args));
  }
  emitFormatted(level, format, std::move(formatted), options);
}

}  // namespace log_frontend_detail

// A value that logs with its own metadata, merged under each call's metadata.
class Logger {
 public:
  Logger() = default;
  // No metadata when all four are absent.
  Logger(std::optional<std::string> obfuscatedTumoID, std::optional<std::string> component,
         std::optional<Error> cause, std::optional<std::vector<std::string>> callstack);
  explicit Logger(const LogMetadata& metadata);

  const std::optional<LogMetadata>& metadata() const { return metadata_; }

  // Reading gives the metadata's field, or absent without metadata; writing
  // first creates empty metadata when there is none.
  std::optional<std::string> obfuscatedTumoID() const;
  std::optional<std::string> component() const;
  std::optional<Error> cause() const;
  std::optional<std::vector<std::string>> callstack() const;
  void setObfuscatedTumoID(std::optional<std::string> value);
  void setComponent(std::optional<std::string> value);
  void setCause(std::optional<Error> value);
  void setCallstack(std::optional<std::vector<std::string>> value);

  void info(LogMessageArg message, LogMetadataArg metadata = {}, LogCallstackArg callstack = {},
            LogCallSite site = LogCallSite::current()) const {
    log_frontend_detail::emit(EUKLogLevelInfo, metadata_, message, metadata, callstack, site);
  }
  void error(LogMessageArg message, LogMetadataArg metadata = {}, LogCallstackArg callstack = {},
             LogCallSite site = LogCallSite::current()) const {
    log_frontend_detail::emit(EUKLogLevelError, metadata_, message, metadata, callstack, site);
  }
  void fault(LogMessageArg message, LogMetadataArg metadata = {}, LogCallstackArg callstack = {},
             LogCallSite site = LogCallSite::current()) const {
    log_frontend_detail::emit(EUKLogLevelFault, metadata_, message, metadata, callstack, site);
  }
  // Level 1 (debug) is discarded without evaluating anything.
  void log(uint64_t level, LogMessageArg message, LogMetadataArg metadata = {}, LogCallstackArg callstack = {},
           LogCallSite site = LogCallSite::current()) const {
    log_frontend_detail::emit(level, metadata_, message, metadata, callstack, site);
  }
  // A fault when |condition| is false; nothing otherwise.
  void faultUnless(bool condition, LogMessageArg message, LogMetadataArg metadata = {},
                   LogCallstackArg callstack = {}, LogCallSite site = LogCallSite::current()) const {
    if (!condition) log_frontend_detail::emit(EUKLogLevelFault, metadata_, message, metadata, callstack, site);
  }

 private:
  LogMetadata& ensureMetadata();

  std::optional<LogMetadata> metadata_;
};

static_assert(HasMetadata<Logger>);
static_assert(HasMetadata<LogMetadata>);

// The logging operations without logger metadata, and the format-style ones.
namespace Log {

inline void info(LogMessageArg message, LogMetadataArg metadata = {}, LogCallstackArg callstack = {},
                 LogCallSite site = LogCallSite::current()) {
  log_frontend_detail::emit(EUKLogLevelInfo, std::nullopt, message, metadata, callstack, site);
}
inline void error(LogMessageArg message, LogMetadataArg metadata = {}, LogCallstackArg callstack = {},
                  LogCallSite site = LogCallSite::current()) {
  log_frontend_detail::emit(EUKLogLevelError, std::nullopt, message, metadata, callstack, site);
}
inline void fault(LogMessageArg message, LogMetadataArg metadata = {}, LogCallstackArg callstack = {},
                  LogCallSite site = LogCallSite::current()) {
  log_frontend_detail::emit(EUKLogLevelFault, std::nullopt, message, metadata, callstack, site);
}
inline void log(uint64_t level, LogMessageArg message, LogMetadataArg metadata = {}, LogCallstackArg callstack = {},
                LogCallSite site = LogCallSite::current()) {
  log_frontend_detail::emit(level, std::nullopt, message, metadata, callstack, site);
}
inline void faultUnless(bool condition, LogMessageArg message, LogMetadataArg metadata = {},
                        LogCallstackArg callstack = {}, LogCallSite site = LogCallSite::current()) {
  if (!condition) log_frontend_detail::emit(EUKLogLevelFault, std::nullopt, message, metadata, callstack, site);
}

// printf-style lines: Log::infoFormat("Took %ld ms", ms). The line carries
// no safe parameters, so no argument is ever uploaded.
template <typename... Args>
void infoFormat(LogFormat format, const Args&... args) {
  log_frontend_detail::emitFormat(EUKLogLevelInfo, format, {}, args...);
}
template <typename... Args>
void errorFormat(LogFormat format, const Args&... args) {
  log_frontend_detail::emitFormat(EUKLogLevelError, format, {}, args...);
}
template <typename... Args>
void faultFormat(LogFormat format, const Args&... args) {
  log_frontend_detail::emitFormat(EUKLogLevelFault, format, {}, args...);
}
// The same with a call stack and core metadata.
template <typename... Args>
void infoFormat(const LogFormatOptions& options, LogFormat format, const Args&... args) {
  log_frontend_detail::emitFormat(EUKLogLevelInfo, format, options, args...);
}
template <typename... Args>
void errorFormat(const LogFormatOptions& options, LogFormat format, const Args&... args) {
  log_frontend_detail::emitFormat(EUKLogLevelError, format, options, args...);
}
template <typename... Args>
void faultFormat(const LogFormatOptions& options, LogFormat format, const Args&... args) {
  log_frontend_detail::emitFormat(EUKLogLevelFault, format, options, args...);
}

}  // namespace Log
