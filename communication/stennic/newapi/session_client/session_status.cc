#include "communication/stennic/newapi/session_client/session_status.h"

namespace stennic {

bool IsRetryableStatus(const absl::Status& status) {
  return status.code() == absl::StatusCode::kDeadlineExceeded || status.code() == absl::StatusCode::kUnavailable;
}

chat::frontend::ClientResponseStatus StatusToClientResponseStatus(const absl::Status& status) {
  switch (status.code()) {
    case absl::StatusCode::kOk:
      return chat::frontend::OK;
    case absl::StatusCode::kInvalidArgument:
      return chat::frontend::ERROR_INVALID_REQUEST;
    case absl::StatusCode::kDeadlineExceeded:
      return chat::frontend::ERROR_UNEXPECTED;
    case absl::StatusCode::kNotFound:
      return chat::frontend::ERROR_NOT_FOUND;
    case absl::StatusCode::kPermissionDenied:
      return chat::frontend::ERROR_ACCESS_CHECK_FAILED;
    case absl::StatusCode::kResourceExhausted:
      return chat::frontend::ERROR_QUOTA_EXCEEDED;
    case absl::StatusCode::kUnavailable:
      return chat::frontend::ERROR_BUSY;
    default:
      return chat::frontend::UNKNOWN;
  }
}

}  // namespace stennic
