#include "tolvaneskit/Signaling/MediaSession/BOJRestCompletion.h"

absl::Status BOJStatusFromRestError(const Error& error) {
  absl::StatusCode code = absl::StatusCode::kUnknown;
  // Code 0 would read as success and drop the error.
  if (error.domain() == kBOJGrpcErrorDomain && error.code() != 0) code = static_cast<absl::StatusCode>(error.code());
  return absl::Status(code, error.description());
}
