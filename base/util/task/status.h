#pragma once

// The status value of the native libraries: an absl::Status (code, message,
// payloads) plus the trail of source locations the error passed through.
// Convert to and from absl::Status freely at library edges; the trail is
// dropped on the way out.

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "absl/status/status.h"
#include "absl/strings/cord.h"
#include "base/util/task/source_location.h"

namespace util {

// This Abseil is built with its own string_view type.
inline absl::string_view ToAbslStringView(std::string_view s) { return absl::string_view(s.data(), s.size()); }
inline std::string_view ToStdStringView(absl::string_view s) { return std::string_view(s.data(), s.size()); }

// ToString flag bit 1: add the source-location trace. Bit 0 is
// absl::StatusToStringMode::kWithPayload.
inline constexpr absl::StatusToStringMode kWithSourceLocations = static_cast<absl::StatusToStringMode>(1 << 1);
inline constexpr absl::StatusToStringMode kWithEverything = absl::StatusToStringMode::kWithEverything;

// The header line of the trace in the text form.
inline constexpr std::string_view kSourceLocationTraceHeader = "=== Source Location Trace: ===";

class Status {
 public:
  // OK.
  Status() = default;
  // Code 0 gives OK and drops everything else. Any other raw code is kept as
  // given; codes outside 0..16 report as UNKNOWN. The location is recorded
  // only when the message is not empty.
  Status(absl::StatusCode code, std::string_view message, SourceLocation location = SourceLocation::current());

  // Edges with plain absl::Status: no trace comes in, none goes out.
  Status(const absl::Status& status) : status_(status) {}  // NOLINT: implicit by design
  Status(absl::Status&& status) : status_(std::move(status)) {}  // NOLINT
  operator const absl::Status&() const& { return status_; }  // NOLINT
  operator absl::Status() && { return std::move(status_); }   // NOLINT
  const absl::Status& absl_status() const& { return status_; }

  Status(const Status&) = default;
  Status& operator=(const Status&) = default;
  // A moved-from status reads as INTERNAL "Status accessed after move.".
  Status(Status&& other) noexcept;
  Status& operator=(Status&& other) noexcept;

  bool ok() const { return status_.ok(); }
  absl::StatusCode code() const { return status_.code(); }
  int raw_code() const { return status_.raw_code(); }
  std::string_view message() const { return ToStdStringView(status_.message()); }

  std::optional<absl::Cord> GetPayload(std::string_view type_url) const;
  // Does nothing on an OK status. A second set under one URL replaces it.
  void SetPayload(std::string_view type_url, absl::Cord payload);
  bool ErasePayload(std::string_view type_url);
  // The order is unspecified; callers must not depend on it.
  void ForEachPayload(const std::function<void(std::string_view, const absl::Cord&)>& visitor) const;

  // Appends a location to the trace; does nothing unless the status holds a
  // message or a payload, or when the location has no file name.
  void AddSourceLocation(SourceLocation location = SourceLocation::current());
  // In the order the error travelled; empty without message and payloads.
  std::vector<SourceLocation> GetSourceLocations() const;

  // "CODE: message", then with bit 0 each payload as " [url='text']", then
  // with bit 1 the source-location trace. "OK" for an OK status.
  std::string ToString(absl::StatusToStringMode mode = absl::StatusToStringMode::kDefault) const;

  void IgnoreError() const {}

  // Raw code, message and payloads (any order); the trace does not count.
  friend bool operator==(const Status& a, const Status& b) { return a.status_ == b.status_; }
  friend bool operator==(const Status& a, const absl::Status& b) { return a.status_ == b; }
  friend bool operator==(const absl::Status& a, const Status& b) { return a == b.status_; }

 private:
  bool holdsDetail() const;

  absl::Status status_;
  // Shared between copies; copied before a change when shared. Null when empty.
  std::shared_ptr<std::vector<SourceLocation>> trace_;
};

// The text form with every flag ("OK" for an OK status).
std::ostream& operator<<(std::ostream& os, const Status& status);

inline Status OkStatus() { return Status(); }

// Error factories that record the caller's location.
Status CancelledError(std::string_view message, SourceLocation location = SourceLocation::current());
Status UnknownError(std::string_view message, SourceLocation location = SourceLocation::current());
Status InvalidArgumentError(std::string_view message, SourceLocation location = SourceLocation::current());
Status DeadlineExceededError(std::string_view message, SourceLocation location = SourceLocation::current());
Status NotFoundError(std::string_view message, SourceLocation location = SourceLocation::current());
Status AlreadyExistsError(std::string_view message, SourceLocation location = SourceLocation::current());
Status PermissionDeniedError(std::string_view message, SourceLocation location = SourceLocation::current());
Status ResourceExhaustedError(std::string_view message, SourceLocation location = SourceLocation::current());
Status FailedPreconditionError(std::string_view message, SourceLocation location = SourceLocation::current());
Status AbortedError(std::string_view message, SourceLocation location = SourceLocation::current());
Status OutOfRangeError(std::string_view message, SourceLocation location = SourceLocation::current());
Status UnimplementedError(std::string_view message, SourceLocation location = SourceLocation::current());
Status InternalError(std::string_view message, SourceLocation location = SourceLocation::current());
Status UnavailableError(std::string_view message, SourceLocation location = SourceLocation::current());
Status DataLossError(std::string_view message, SourceLocation location = SourceLocation::current());
Status UnauthenticatedError(std::string_view message, SourceLocation location = SourceLocation::current());

// Whether the trace header is followed by a space in this process; fixed for
// the life of the process, it may differ between runs.
bool SourceLocationTraceHeaderHasSpace();

}  // namespace util
