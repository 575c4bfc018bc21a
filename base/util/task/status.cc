#include "base/util/task/status.h"

#include <cstdint>
#include <functional>

namespace util {

Status::Status(absl::StatusCode code, std::string_view message, SourceLocation location)
    : status_(code, ToAbslStringView(message)) {
  // An OK status keeps nothing; a code-only error keeps no location.
  if (!status_.ok() && !message.empty()) AddSourceLocation(location);
}

Status::Status(Status&& other) noexcept : status_(std::move(other.status_)), trace_(std::move(other.trace_)) {}

Status& Status::operator=(Status&& other) noexcept {
  if (this != &other) {
    status_ = std::move(other.status_);
    trace_ = std::move(other.trace_);
  }
  return *this;
}

std::optional<absl::Cord> Status::GetPayload(std::string_view type_url) const {
  auto payload = status_.GetPayload(ToAbslStringView(type_url));
  if (!payload) return std::nullopt;
  return *payload;
}

void Status::SetPayload(std::string_view type_url, absl::Cord payload) {
  status_.SetPayload(ToAbslStringView(type_url), std::move(payload));
}

bool Status::ErasePayload(std::string_view type_url) { return status_.ErasePayload(ToAbslStringView(type_url)); }

void Status::ForEachPayload(const std::function<void(std::string_view, const absl::Cord&)>& visitor) const {
  status_.ForEachPayload([&](absl::string_view url, const absl::Cord& payload) { visitor(ToStdStringView(url), payload); });
}

bool Status::holdsDetail() const {
  if (status_.ok()) return false;
  if (!status_.message().empty()) return true;
  bool any = false;
  status_.ForEachPayload([&](absl::string_view, const absl::Cord&) { any = true; });
  return any;
}

void Status::AddSourceLocation(SourceLocation location) {
  if (!location.recordable() || !holdsDetail()) return;
  if (!trace_) {
    trace_ = std::make_shared<std::vector<SourceLocation>>();
  } else if (trace_.use_count() > 1) {
    // Copies share the trail; give this one its own before changing it.
    trace_ = std::make_shared<std::vector<SourceLocation>>(*trace_);
  }
  trace_->push_back(location);
}

std::vector<SourceLocation> Status::GetSourceLocations() const {
  if (!trace_ || !holdsDetail()) return {};
  return *trace_;
}

bool SourceLocationTraceHeaderHasSpace() {
  // Chosen once from a load-address-dependent value so that no caller can
  // come to rely on the exact header text.
  static const bool space = [] {
    auto address = reinterpret_cast<uintptr_t>(&SourceLocationTraceHeaderHasSpace);
    return (std::hash<uintptr_t>{}(address >> 12) & 1) != 0;
  }();
  return space;
}

std::string Status::ToString(absl::StatusToStringMode mode) const {
  std::string text = status_.ToString(mode & absl::StatusToStringMode::kWithPayload);
  if (status_.ok()) return text;
  if ((static_cast<int>(mode) & static_cast<int>(kWithSourceLocations)) != 0) {
    std::vector<SourceLocation> trace = GetSourceLocations();
    if (!trace.empty()) {
      text += '\n';
      text += kSourceLocationTraceHeader;
      if (SourceLocationTraceHeaderHasSpace()) text += ' ';
      text += '\n';
      for (const SourceLocation& location : trace) {
        text += location.file_name();
        text += ':';
        text += std::to_string(location.line());
        text += '\n';
      }
    }
  }
  return text;
}

std::ostream& operator<<(std::ostream& os, const Status& status) {
  return os << (status.ok() ? std::string("OK") : status.ToString(kWithEverything));
}

#define ORV_STATUS_FACTORY(Name, Code)                                   \
  Status Name(std::string_view message, SourceLocation location) {       \
    return Status(absl::StatusCode::Code, message, location);            \
  }
ORV_STATUS_FACTORY(CancelledError, kCancelled)
ORV_STATUS_FACTORY(UnknownError, kUnknown)
ORV_STATUS_FACTORY(InvalidArgumentError, kInvalidArgument)
ORV_STATUS_FACTORY(DeadlineExceededError, kDeadlineExceeded)
ORV_STATUS_FACTORY(NotFoundError, kNotFound)
ORV_STATUS_FACTORY(AlreadyExistsError, kAlreadyExists)
ORV_STATUS_FACTORY(PermissionDeniedError, kPermissionDenied)
ORV_STATUS_FACTORY(ResourceExhaustedError, kResourceExhausted)
ORV_STATUS_FACTORY(FailedPreconditionError, kFailedPrecondition)
ORV_STATUS_FACTORY(AbortedError, kAborted)
ORV_STATUS_FACTORY(OutOfRangeError, kOutOfRange)
ORV_STATUS_FACTORY(UnimplementedError, kUnimplemented)
ORV_STATUS_FACTORY(InternalError, kInternal)
ORV_STATUS_FACTORY(UnavailableError, kUnavailable)
ORV_STATUS_FACTORY(DataLossError, kDataLoss)
ORV_STATUS_FACTORY(UnauthenticatedError, kUnauthenticated)
#undef ORV_STATUS_FACTORY

}  // namespace util
