#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/Logging/EUKLogCallstack.h"
#include "app/Logging/EUKLogConstantString.h"
#include "app/Logging/EUKLogLevel.h"
#include "app/Logging/EUKLogMetadata.h"
#include "app/Logging/EUKSafeParameter.h"

// Classified arguments of a log call, by zero-based argument position.
using EUKSafeParameters = std::map<uint64_t, std::shared_ptr<EUKSafeParameter>>;

// One log line. Immutable once made, so loggers on several queues may read
// the same object at once.
class EUKLogMessage {
 public:
  struct Fields {
    uint64_t level = 0;
    std::optional<std::string> format = {};
    // True when the format was an EUKLogConstantString (or a literal at the
    // call site): only such formats may be uploaded.
    bool formatIsConstant = false;
    std::optional<std::string> formattedString = {};
    std::optional<std::string> file = {};
    std::optional<std::string> function = {};
    uint64_t line = 0;
    std::optional<std::string> threadName = {};
    std::optional<std::string> dispatchQueueLabel = {};
    std::shared_ptr<EUKLogCallstack> callstack = {};
    // Absent, never empty, when no argument was classified.
    std::optional<EUKSafeParameters> safeParameters = {};
    std::shared_ptr<EUKLogMetadata> logMetadata = {};

    void setConstantFormat(const EUKLogConstantString& s) {
      format = s.string();
      formatIsConstant = true;
    }
  };

  explicit EUKLogMessage(Fields fields) : f_(std::move(fields)) {}
  static std::shared_ptr<EUKLogMessage> make(Fields fields) { return std::make_shared<EUKLogMessage>(std::move(fields)); }

  uint64_t level() const { return f_.level; }
  const std::optional<std::string>& format() const { return f_.format; }
  bool formatIsConstant() const { return f_.formatIsConstant; }
  const std::optional<std::string>& formattedString() const { return f_.formattedString; }
  const std::optional<std::string>& file() const { return f_.file; }
  const std::optional<std::string>& function() const { return f_.function; }
  uint64_t line() const { return f_.line; }
  const std::optional<std::string>& threadName() const { return f_.threadName; }
  const std::optional<std::string>& dispatchQueueLabel() const { return f_.dispatchQueueLabel; }
  const std::shared_ptr<EUKLogCallstack>& callstack() const { return f_.callstack; }
  const std::optional<EUKSafeParameters>& safeParameters() const { return f_.safeParameters; }
  const std::shared_ptr<EUKLogMetadata>& logMetadata() const { return f_.logMetadata; }
  const Fields& fields() const { return f_; }

  // The component of the metadata, if any.
  std::optional<std::string> component() const;

  // Field-by-field equality; null |other| is unequal.
  bool isEqual(const EUKLogMessage* other) const;
  size_t hash() const;

 private:
  Fields f_;
};
