#pragma once

// Returns errors with context:
//   return util::StatusBuilder(status) << "while reading " << path;
//   return util::InvalidArgumentErrorBuilder() << "bad size " << n;
// Converting the builder joins the streamed text to the message (keeping the
// error space, code and payloads), optionally logs the result, and appends
// the builder's call site to the status's source-location trace. An OK status
// passes through untouched and at no cost.

#include <memory>
#include <ostream>

#include "absl/base/log_severity.h"
#include "absl/status/status.h"
#include "absl/time/time.h"
#include "base/util/task/source_location.h"
#include "base/util/task/status.h"

class EUKLogger;

namespace util {

// Log-metadata keys on the builder's log lines: the severity (0 info,
// 1 warning, 2 error, 3 fatal) and, for verbose lines, the verbose level.
inline constexpr const char* kStatusBuilderSeverityKey = "StatusBuilderLogSeverity";
inline constexpr const char* kStatusBuilderVerboseLevelKey = "StatusBuilderVerboseLevel";

class StatusBuilder {
 public:
  StatusBuilder(const Status& status, SourceLocation location = SourceLocation::current());
  StatusBuilder(Status&& status, SourceLocation location = SourceLocation::current());
  // A status with |code| and no message.
  explicit StatusBuilder(absl::StatusCode code, SourceLocation location = SourceLocation::current());

  StatusBuilder(const StatusBuilder& other);
  StatusBuilder& operator=(const StatusBuilder& other);
  StatusBuilder(StatusBuilder&&) noexcept;
  StatusBuilder& operator=(StatusBuilder&&) noexcept;
  // Dropping an unconverted builder logs nothing.
  ~StatusBuilder();

  bool ok() const { return rep_ == nullptr; }

  template <typename T>
  StatusBuilder& operator<<(const T& value) & {
    if (rep_ != nullptr) stream() << value;
    return *this;
  }
  template <typename T>
  StatusBuilder&& operator<<(const T& value) && {
    return std::move(*this << value);
  }

  // Join styles for the streamed text: annotate (default) gives
  // "old; streamed", append "oldstreamed", prepend "streamedold".
  StatusBuilder& PrependMessages() &;
  StatusBuilder&& PrependMessages() && { return std::move(PrependMessages()); }
  StatusBuilder& AppendMessages() &;
  StatusBuilder&& AppendMessages() && { return std::move(AppendMessages()); }

  // Log the result at |severity| (below info counts as info, above fatal as
  // error; fatal ends the process after the line).
  StatusBuilder& LogAt(absl::LogSeverity severity) &;
  StatusBuilder&& LogAt(absl::LogSeverity severity) && { return std::move(LogAt(severity)); }
  // At info, only when verbose logging at |level| is on for the call site's file.
  StatusBuilder& LogVerbose(int level) &;
  StatusBuilder&& LogVerbose(int level) && { return std::move(LogVerbose(level)); }
  // The 1st, (n+1)th, (2n+1)th... conversion at this call site; n = 0: the
  // first only.
  StatusBuilder& LogEveryNth(absl::LogSeverity severity, int n) &;
  StatusBuilder&& LogEveryNth(absl::LogSeverity severity, int n) && { return std::move(LogEveryNth(severity, n)); }
  // The first conversion at this call site, then none until |period| passed.
  StatusBuilder& LogAtMostEvery(absl::LogSeverity severity, absl::Duration period) &;
  StatusBuilder&& LogAtMostEvery(absl::LogSeverity severity, absl::Duration period) && {
    return std::move(LogAtMostEvery(severity, period));
  }
  // Appends the current call stack to the log line.
  StatusBuilder& WithStackTrace() &;
  StatusBuilder&& WithStackTrace() && { return std::move(WithStackTrace()); }
  // Also (|also|) or only (!|also|) send the log line to |sink|, which must
  // outlive the conversion.
  StatusBuilder& ToLogSink(EUKLogger* sink, bool also = true) &;
  StatusBuilder&& ToLogSink(EUKLogger* sink, bool also = true) && { return std::move(ToLogSink(sink, also)); }

  // Builds the status; the builder then holds OK (converting again gives OK).
  Status CreateStatus();
  operator Status() & { return CreateStatus(); }          // NOLINT
  operator Status() && { return CreateStatus(); }         // NOLINT
  operator absl::Status() & { return CreateStatus(); }    // NOLINT
  operator absl::Status() && { return CreateStatus(); }   // NOLINT

 private:
  struct Rep;
  std::ostream& stream();

  SourceLocation location_;
  std::unique_ptr<Rep> rep_;
};

// Builders of a status with the code and no message, at the caller's site.
StatusBuilder AlreadyExistsErrorBuilder(SourceLocation location = SourceLocation::current());
StatusBuilder FailedPreconditionErrorBuilder(SourceLocation location = SourceLocation::current());
StatusBuilder InternalErrorBuilder(SourceLocation location = SourceLocation::current());
StatusBuilder InvalidArgumentErrorBuilder(SourceLocation location = SourceLocation::current());
StatusBuilder NotFoundErrorBuilder(SourceLocation location = SourceLocation::current());
StatusBuilder UnavailableErrorBuilder(SourceLocation location = SourceLocation::current());
StatusBuilder UnimplementedErrorBuilder(SourceLocation location = SourceLocation::current());
StatusBuilder UnknownErrorBuilder(SourceLocation location = SourceLocation::current());

namespace internal_status {
// Forgets every call site's every-Nth count and next log time.
void ResetStatusBuilderLogStateForTesting();
}  // namespace internal_status

}  // namespace util
