#include "protos/wire/logic/meetings_error_details.h"

#include <climits>

#include <grpcpp/client_context.h>
#include <grpcpp/support/string_ref.h>

#include "app/Logging/EUKLog.h"

namespace meetings {

namespace {

constexpr int kFailedPrecondition = 9;

ErrorDetailsReading notFound(ErrorDetailsSource source) {
  ErrorDetailsReading reading;
  reading.source = source;
  return reading;
}

}  // namespace

ErrorDetailsReading parseErrorDetails(std::string_view value) {
  ErrorDetailsReading reading;
  if (value.size() > static_cast<size_t>(INT_MAX) ||
      !reading.details.ParseFromArray(value.data(), static_cast<int>(value.size()))) {
    reading.details.Clear();
    reading.source = ErrorDetailsSource::kMalformed;
    reading.error = "Malformed error details in the trailers (" + std::to_string(value.size()) + " bytes).";
    EUK_LOG_ERROR("%@", reading.error);
    return reading;
  }
  reading.source = ErrorDetailsSource::kFound;
  return reading;
}

ErrorDetailsReading readErrorDetails(const std::multimap<grpc::string_ref, grpc::string_ref>* trailers) {
  if (!trailers || trailers->empty()) return notFound(ErrorDetailsSource::kNoTrailers);
  auto it = trailers->find(grpc::string_ref(kErrorDetailsTrailerKey));
  if (it == trailers->end()) return notFound(ErrorDetailsSource::kAbsent);
  return parseErrorDetails(std::string_view(it->second.data(), it->second.size()));
}

ErrorDetailsReading readErrorDetails(const std::multimap<std::string, std::string>* trailers) {
  if (!trailers || trailers->empty()) return notFound(ErrorDetailsSource::kNoTrailers);
  auto it = trailers->find(kErrorDetailsTrailerKey);
  if (it == trailers->end()) return notFound(ErrorDetailsSource::kAbsent);
  return parseErrorDetails(it->second);
}

ErrorDetailsReading readErrorDetails(const grpc::ClientContext& context) {
  return readErrorDetails(&context.GetServerTrailingMetadata());
}

bool isConferenceGone(int grpcStatusCode, const v1::ErrorDetails& details) {
  return grpcStatusCode == kFailedPrecondition &&
         details.error_code_case() == v1::ErrorDetails::kSyncMeetingSpaceError &&
         details.sync_meeting_space_error() == v1::SYNC_MEETING_SPACE_COLLECTIONS_CONFERENCE_GONE;
}

}  // namespace meetings
