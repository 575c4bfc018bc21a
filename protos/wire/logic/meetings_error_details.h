#pragma once

// Reading the structured error details the meetings API puts into the
// trailers of a failed call, under a binary ("-bin") metadata key whose value
// gRPC hands over already base64-decoded.

#include <map>
#include <string>
#include <string_view>

#include "protos/wire/zintra/rtc/meetings/v1/error_details.pb.h"

namespace grpc {
class ClientContext;
class string_ref;
}  // namespace grpc

namespace meetings {

namespace v1 = zintra::rtc::meetings::v1;

inline constexpr char kErrorDetailsTrailerKey[] = "zintra.rtc.meetings.v1.errordetails-bin";

enum class ErrorDetailsSource {
  kFound,
  kNoTrailers,  // the call has no trailers
  kAbsent,      // the trailers have no error details
  kMalformed,   // the value does not parse; see |error|
};

// |details| is always usable: when nothing was found every member reads as
// its enum's 0 value.
struct ErrorDetailsReading {
  ErrorDetailsSource source = ErrorDetailsSource::kNoTrailers;
  v1::ErrorDetails details;
  std::string error;

  bool found() const { return source == ErrorDetailsSource::kFound; }
};

// Parses one trailer value. Bytes that do not parse are reported, never
// thrown, and give empty details.
ErrorDetailsReading parseErrorDetails(std::string_view value);

// From a call's trailers (nullptr: none). When the key repeats, the first
// value counts.
ErrorDetailsReading readErrorDetails(const std::multimap<grpc::string_ref, grpc::string_ref>* trailers);
ErrorDetailsReading readErrorDetails(const std::multimap<std::string, std::string>* trailers);
// From a finished call's context.
ErrorDetailsReading readErrorDetails(const grpc::ClientContext& context);

// A sync that fails with failed precondition (9) and says the conference is
// gone: the meeting treats its conference as ended.
bool isConferenceGone(int grpcStatusCode, const v1::ErrorDetails& details);

}  // namespace meetings
