#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Async/Error.h"

class EUKLogMetadata;

// What a HasMetadata value offers: four optional fields, readable and
// writable, and construction from all four.
template <typename T>
concept HasMetadata = requires(T t, const T ct, std::optional<std::string> s, std::optional<Error> e,
                               std::optional<std::vector<std::string>> v) {
  { ct.obfuscatedTumoID() } -> std::convertible_to<std::optional<std::string>>;
  { ct.component() } -> std::convertible_to<std::optional<std::string>>;
  { ct.cause() } -> std::convertible_to<std::optional<Error>>;
  { ct.callstack() } -> std::convertible_to<std::optional<std::vector<std::string>>>;
  t.setObfuscatedTumoID(s);
  t.setComponent(s);
  t.setCause(e);
  t.setCallstack(v);
  T(s, s, e, v);
};

// Metadata of an app-layer log line.
struct LogMetadata {
  std::optional<std::string> obfuscatedTumoIDValue;
  std::optional<std::string> componentValue;
  std::optional<Error> causeValue;
  std::optional<std::vector<std::string>> callstackValue;

  LogMetadata() = default;
  LogMetadata(std::optional<std::string> obfuscatedTumoID, std::optional<std::string> component,
              std::optional<Error> cause, std::optional<std::vector<std::string>> callstack)
      : obfuscatedTumoIDValue(std::move(obfuscatedTumoID)),
        componentValue(std::move(component)),
        causeValue(std::move(cause)),
        callstackValue(std::move(callstack)) {}

  static LogMetadata withComponent(std::string component) { return LogMetadata({}, std::move(component), {}, {}); }
  static LogMetadata withObfuscatedTumoID(std::string id) { return LogMetadata(std::move(id), {}, {}, {}); }

  const std::optional<std::string>& obfuscatedTumoID() const { return obfuscatedTumoIDValue; }
  const std::optional<std::string>& component() const { return componentValue; }
  const std::optional<Error>& cause() const { return causeValue; }
  const std::optional<std::vector<std::string>>& callstack() const { return callstackValue; }
  void setObfuscatedTumoID(std::optional<std::string> v) { obfuscatedTumoIDValue = std::move(v); }
  void setComponent(std::optional<std::string> v) { componentValue = std::move(v); }
  void setCause(std::optional<Error> v) { causeValue = std::move(v); }
  void setCallstack(std::optional<std::vector<std::string>> v) { callstackValue = std::move(v); }

  bool isEmpty() const { return !obfuscatedTumoIDValue && !componentValue && !causeValue && !callstackValue; }

  // Every field of |overriding| that is present, else ours.
  LogMetadata mergedWith(const LogMetadata& overriding) const;
};

// The logger's metadata merged with the per-call metadata: either one alone
// when the other is absent, else field by field with the per-call field first.
std::optional<LogMetadata> LogMergeMetadata(const std::optional<LogMetadata>& loggerMetadata,
                                            const std::optional<LogMetadata>& callMetadata);

// The core's metadata of the four fields; the cause becomes an error log
// object and the call stack a symbol call stack.
std::shared_ptr<EUKLogMetadata> EUKLogMetadataFromFields(const std::optional<std::string>& obfuscatedTumoID,
                                                         const std::optional<std::string>& component,
                                                         const std::optional<Error>& cause,
                                                         const std::optional<std::vector<std::string>>& callstack);

template <HasMetadata T>
std::shared_ptr<EUKLogMetadata> EUKLogMetadataFromHasMetadata(const T& value) {
  return EUKLogMetadataFromFields(value.obfuscatedTumoID(), value.component(), value.cause(), value.callstack());
}
