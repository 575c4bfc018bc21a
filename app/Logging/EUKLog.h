#pragma once

// The logging entry of library code:
//   EUK_LOG_ERROR("Could not open %@ (%d)", path, code);
// Arguments are ordinary C++ values; see EUKLogArgument.h for what "%@" and
// the other conversions accept.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "app/Logging/EUKLogArgument.h"
#include "app/Logging/EUKLogLevel.h"
#include "app/Logging/EUKLogMessage.h"
#include "app/Logging/EUKLogMetadata.h"

// The format of a log call. A string literal counts as a compile-time
// constant; a null pointer or std::nullopt means no format.
class EUKLogFormatParam {
 public:
  template <size_t N>
  EUKLogFormatParam(const char (&literal)[N]) : text_(std::string(literal)), constant_(true) {}
  // Any other C string (a variable): not known to be constant.
  template <typename T>
    requires(std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
  EUKLogFormatParam(const T& s) : text_(s ? std::optional<std::string>(s) : std::nullopt) {}
  EUKLogFormatParam(const std::string& s) : text_(s) {}
  EUKLogFormatParam(std::string_view s) : text_(std::string(s)) {}
  EUKLogFormatParam(const EUKLogConstantString& s) : text_(s.string()), constant_(true) {}
  EUKLogFormatParam(std::optional<std::string> s) : text_(std::move(s)) {}
  EUKLogFormatParam(std::nullptr_t) {}

  const std::optional<std::string>& text() const { return text_; }
  bool isConstant() const { return constant_ && text_.has_value(); }

 private:
  std::optional<std::string> text_;
  bool constant_ = false;
};

// The entry with the arguments already erased: |typeCodes| holds one code per
// argument (the first |argumentCount| are walked for safe parameters).
// Builds the message, hands it to the shared multiplexer and returns it.
// Never fails.
std::shared_ptr<EUKLogMessage> EUKLogWithFormatArguments(uint64_t level, const char* file, const char* function,
                                                         uint64_t line, std::shared_ptr<EUKLogMetadata> metadata,
                                                         int32_t argumentCount, const uint32_t* typeCodes,
                                                         const EUKLogFormatParam& format,
                                                         std::span<const EUKLogArgument> arguments);

// The logging entry. Each argument's type code comes from its static type.
// Always inlined so that a captured call stack starts at the caller.
template <typename... Args>
__attribute__((always_inline)) inline std::shared_ptr<EUKLogMessage> EUKLogWithFormat(
    uint64_t level, const char* file, const char* function, uint64_t line, std::shared_ptr<EUKLogMetadata> metadata,
    const EUKLogFormatParam& format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return EUKLogWithFormatArguments(level, file, function, line, std::move(metadata), 0, nullptr, format, {});
  } else {
    const EUKLogArgument arguments[] = {EUKMakeLogArgument(args)...};
    uint32_t codes[sizeof...(Args)];
    for (size_t i = 0; i < sizeof...(Args); ++i) codes[i] = arguments[i].typeCode;
    return EUKLogWithFormatArguments(level, file, function, line, std::move(metadata),
                                     static_cast<int32_t>(sizeof...(Args)), codes, format,
                                     std::span<const EUKLogArgument>(arguments, sizeof...(Args)));
  }
}

#define EUK_LOG_WITH_METADATA(level, metadata, format, ...) \
  EUKLogWithFormat((level), __FILE__, __func__, __LINE__, (metadata), format __VA_OPT__(, ) __VA_ARGS__)
#define EUK_LOG_DEBUG(format, ...) EUK_LOG_WITH_METADATA(EUKLogLevelDebug, nullptr, format __VA_OPT__(, ) __VA_ARGS__)
#define EUK_LOG_INFO(format, ...) EUK_LOG_WITH_METADATA(EUKLogLevelInfo, nullptr, format __VA_OPT__(, ) __VA_ARGS__)
#define EUK_LOG_ERROR(format, ...) EUK_LOG_WITH_METADATA(EUKLogLevelError, nullptr, format __VA_OPT__(, ) __VA_ARGS__)
#define EUK_LOG_FAULT(format, ...) EUK_LOG_WITH_METADATA(EUKLogLevelFault, nullptr, format __VA_OPT__(, ) __VA_ARGS__)
