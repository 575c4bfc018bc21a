#include "base/util/task/status_builder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

#include "absl/container/flat_hash_map.h"
#include "absl/strings/str_cat.h"
#include "app/Logging/EUKLog.h"
#include "app/Logging/EUKLogCallstack.h"
#include "app/Logging/EUKLogInterfaces.h"
#include "app/Logging/EUKLogMetadata.h"
#include "base/strings/ostringstream.h"
#include "base/util/task/error_space.h"
#include "base/util/task/verbose_logging.h"
#include "platform/dispatch/Clock.h"

namespace util {

namespace {

enum class LoggingMode { kNone = 0, kAlways = 1, kVerbose = 2, kEveryNth = 3, kAtMostEvery = 4 };
enum class JoinStyle { kAnnotate = 0, kAppend = 1, kPrepend = 2 };

using SiteKey = std::pair<const char*, int32_t>;

struct EveryNthTable {
  std::mutex mutex;
  absl::flat_hash_map<SiteKey, int32_t> counts;
};

EveryNthTable& everyNthTable() {
  static EveryNthTable* table = new EveryNthTable();
  return *table;
}

struct NextLogTimeTable {
  std::mutex mutex;
  absl::flat_hash_map<SiteKey, platform::dispatch::WallTime> next;
};

NextLogTimeTable& nextLogTimeTable() {
  static NextLogTimeTable* table = new NextLogTimeTable();
  return *table;
}

absl::LogSeverity normalizedSeverity(absl::LogSeverity severity) {
  int value = static_cast<int>(severity);
  if (value < 0) return absl::LogSeverity::kInfo;
  if (value > 3) return absl::LogSeverity::kError;
  return severity;
}

uint64_t logLevelFor(absl::LogSeverity severity) {
  switch (severity) {
    case absl::LogSeverity::kInfo:
      return EUKLogLevelInfo;
    case absl::LogSeverity::kWarning:
    case absl::LogSeverity::kError:
      // The log has no warning level; warnings sit with errors.
      return EUKLogLevelError;
    case absl::LogSeverity::kFatal:
      return EUKLogLevelFault;
  }
  return EUKLogLevelError;
}

std::string currentStackText() {
  auto stack = EUKLogSymbolCallstack::symbolCallstackIgnoringFrameCount(2);
  if (!stack) return {};
  std::string text;
  for (const std::string& symbol : stack->symbols()) absl::StrAppend(&text, symbol, "\n");
  return text;
}

}  // namespace

struct StatusBuilder::Rep {
  explicit Rep(Status s) : status(std::move(s)) {}
  Rep(const Rep& other)
      : status(other.status),
        mode(other.mode),
        severity(other.severity),
        verboseLevel(other.verboseLevel),
        everyN(other.everyN),
        period(other.period),
        streamMessage(other.streamMessage),
        withStackTrace(other.withStackTrace),
        joinStyle(other.joinStyle),
        sink(other.sink),
        sinkAlso(other.sinkAlso) {
    // The copy streams into its own message.
    if (other.stream) stream = std::make_unique<strings::OStringStream>(&streamMessage);
  }

  Status status;
  LoggingMode mode = LoggingMode::kNone;
  absl::LogSeverity severity = absl::LogSeverity::kInfo;
  int verboseLevel = 0;
  int everyN = 0;
  absl::Duration period = absl::ZeroDuration();
  std::string streamMessage;
  std::unique_ptr<strings::OStringStream> stream;
  bool withStackTrace = false;
  JoinStyle joinStyle = JoinStyle::kAnnotate;
  EUKLogger* sink = nullptr;
  bool sinkAlso = true;
};

StatusBuilder::StatusBuilder(const Status& status, SourceLocation location) : location_(location) {
  if (!status.ok()) rep_ = std::make_unique<Rep>(status);
}

StatusBuilder::StatusBuilder(Status&& status, SourceLocation location) : location_(location) {
  if (!status.ok()) rep_ = std::make_unique<Rep>(std::move(status));
}

StatusBuilder::StatusBuilder(absl::StatusCode code, SourceLocation location)
    : StatusBuilder(Status(code, "", location), location) {}

StatusBuilder::StatusBuilder(const StatusBuilder& other)
    : location_(other.location_), rep_(other.rep_ ? std::make_unique<Rep>(*other.rep_) : nullptr) {}

StatusBuilder& StatusBuilder::operator=(const StatusBuilder& other) {
  if (this != &other) {
    location_ = other.location_;
    rep_ = other.rep_ ? std::make_unique<Rep>(*other.rep_) : nullptr;
  }
  return *this;
}

StatusBuilder::StatusBuilder(StatusBuilder&&) noexcept = default;
StatusBuilder& StatusBuilder::operator=(StatusBuilder&&) noexcept = default;
StatusBuilder::~StatusBuilder() = default;

std::ostream& StatusBuilder::stream() {
  if (!rep_->stream) rep_->stream = std::make_unique<strings::OStringStream>(&rep_->streamMessage);
  return *rep_->stream;
}

StatusBuilder& StatusBuilder::PrependMessages() & {
  if (rep_) rep_->joinStyle = JoinStyle::kPrepend;
  return *this;
}

StatusBuilder& StatusBuilder::AppendMessages() & {
  if (rep_) rep_->joinStyle = JoinStyle::kAppend;
  return *this;
}

StatusBuilder& StatusBuilder::LogAt(absl::LogSeverity severity) & {
  if (rep_) {
    rep_->mode = LoggingMode::kAlways;
    rep_->severity = severity;
  }
  return *this;
}

StatusBuilder& StatusBuilder::LogVerbose(int level) & {
  if (rep_) {
    rep_->mode = LoggingMode::kVerbose;
    rep_->verboseLevel = level;
  }
  return *this;
}

StatusBuilder& StatusBuilder::LogEveryNth(absl::LogSeverity severity, int n) & {
  if (rep_) {
    rep_->mode = LoggingMode::kEveryNth;
    rep_->severity = severity;
    rep_->everyN = n;
  }
  return *this;
}

StatusBuilder& StatusBuilder::LogAtMostEvery(absl::LogSeverity severity, absl::Duration period) & {
  if (rep_) {
    rep_->mode = LoggingMode::kAtMostEvery;
    rep_->severity = severity;
    rep_->period = period;
  }
  return *this;
}

StatusBuilder& StatusBuilder::WithStackTrace() & {
  if (rep_) rep_->withStackTrace = true;
  return *this;
}

StatusBuilder& StatusBuilder::ToLogSink(EUKLogger* sink, bool also) & {
  if (rep_) {
    rep_->sink = sink;
    rep_->sinkAlso = also;
  }
  return *this;
}

namespace {

bool shouldLog(LoggingMode mode, int verboseLevel, int everyN, absl::Duration period,
               SourceLocation site) {
  switch (mode) {
    case LoggingMode::kNone:
      return false;
    case LoggingMode::kAlways:
      return true;
    case LoggingMode::kVerbose:
      return VerboseLoggingEnabled(site.file_name(), verboseLevel);
    case LoggingMode::kEveryNth: {
      int32_t seen;
      {
        auto& table = everyNthTable();
        std::lock_guard lock(table.mutex);
        seen = table.counts[SiteKey(site.file_name(), site.line())]++;
      }
      return everyN == 0 ? seen == 0 : seen % everyN == 0;
    }
    case LoggingMode::kAtMostEvery: {
      auto& table = nextLogTimeTable();
      std::lock_guard lock(table.mutex);
      platform::dispatch::WallTime now = platform::dispatch::clock().wallNow();
      auto [it, inserted] = table.next.try_emplace(SiteKey(site.file_name(), site.line()),
                                                   platform::dispatch::WallTime());
      if (now < it->second) return false;
      it->second = now + std::chrono::duration_cast<platform::dispatch::WallTime::duration>(
                             absl::ToChronoNanoseconds(period));
      return true;
    }
  }
  return false;
}

void writeLogLine(const Status& status, absl::LogSeverity severity, bool verbose, int verboseLevel,
                  bool withStackTrace, EUKLogger* sink, bool sinkAlso, SourceLocation site) {
  std::string text = status.ok() ? std::string("OK") : status.ToString(kWithEverything);
  if (withStackTrace) absl::StrAppend(&text, "\n", currentStackText());

  EUKLogMetadata::Properties properties;
  properties[kStatusBuilderSeverityKey] = EUKNumber(static_cast<int>(severity));
  if (verbose) properties[kStatusBuilderVerboseLevelKey] = EUKNumber(verboseLevel);
  auto metadata = EUKLogMetadata::withProperties(std::move(properties));
  uint64_t level = verbose ? EUKLogLevelInfo : logLevelFor(severity);

  std::shared_ptr<EUKLogMessage> message;
  if (sink == nullptr || sinkAlso) {
    message = EUKLogWithFormat(level, site.file_name(), "", static_cast<uint64_t>(site.line()), metadata, "%@", text);
  } else {
    EUKLogMessage::Fields fields;
    fields.level = level;
    fields.format = "%@";
    fields.formatIsConstant = true;
    fields.formattedString = text;
    fields.file = site.file_name();
    fields.function = "";
    fields.line = static_cast<uint64_t>(site.line());
    fields.logMetadata = metadata;
    message = EUKLogMessage::make(std::move(fields));
  }
  if (sink != nullptr) sink->logWithMessage(message);

  if (severity == absl::LogSeverity::kFatal && !verbose) {
    std::fprintf(stderr, "%s:%d] %s\n", site.file_name(), static_cast<int>(site.line()), text.c_str());
    std::fflush(stderr);
    std::abort();
  }
}

}  // namespace

Status StatusBuilder::CreateStatus() {
  if (!rep_) return Status();
  std::unique_ptr<Rep> rep = std::move(rep_);

  Status result = std::move(rep->status);
  if (!rep->streamMessage.empty()) {
    switch (rep->joinStyle) {
      case JoinStyle::kAnnotate:
        result = AnnotateStatus(result, rep->streamMessage);
        break;
      case JoinStyle::kAppend:
        result = StatusWithNewMessage(result, std::string(result.message()) + rep->streamMessage);
        break;
      case JoinStyle::kPrepend:
        result = StatusWithNewMessage(result, rep->streamMessage + std::string(result.message()));
        break;
    }
  }

  if (shouldLog(rep->mode, rep->verboseLevel, rep->everyN, rep->period, location_)) {
    writeLogLine(result, normalizedSeverity(rep->severity), rep->mode == LoggingMode::kVerbose, rep->verboseLevel,
                 rep->withStackTrace, rep->sink, rep->sinkAlso, location_);
  }

  result.AddSourceLocation(location_);
  return result;
}

namespace internal_status {
void ResetStatusBuilderLogStateForTesting() {
  {
    auto& table = everyNthTable();
    std::lock_guard lock(table.mutex);
    table.counts.clear();
  }
  auto& table = nextLogTimeTable();
  std::lock_guard lock(table.mutex);
  table.next.clear();
}
}  // namespace internal_status

#define ORV_ERROR_BUILDER(Name, Code) \
  StatusBuilder Name(SourceLocation location) { return StatusBuilder(absl::StatusCode::Code, location); }
ORV_ERROR_BUILDER(AlreadyExistsErrorBuilder, kAlreadyExists)
ORV_ERROR_BUILDER(FailedPreconditionErrorBuilder, kFailedPrecondition)
ORV_ERROR_BUILDER(InternalErrorBuilder, kInternal)
ORV_ERROR_BUILDER(InvalidArgumentErrorBuilder, kInvalidArgument)
ORV_ERROR_BUILDER(NotFoundErrorBuilder, kNotFound)
ORV_ERROR_BUILDER(UnavailableErrorBuilder, kUnavailable)
ORV_ERROR_BUILDER(UnimplementedErrorBuilder, kUnimplemented)
ORV_ERROR_BUILDER(UnknownErrorBuilder, kUnknown)
#undef ORV_ERROR_BUILDER

}  // namespace util
