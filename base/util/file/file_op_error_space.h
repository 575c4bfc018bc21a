#pragma once

#include <string>
#include <string_view>

#include "absl/status/status.h"
#include "base/util/task/error_space.h"

namespace file {

// Codes of file operations.
enum FileOpErrorCode : int {
  kNoError = 0,
  kInvalidArgument = 1,
  kDeadlineExceeded = 2,
  kNotFound = 3,
  kAlreadyExists = 4,
  kPermissionDenied = 5,
  kWrongType = 6,
  kDirectoryNotEmpty = 7,
  kOutOfSpace = 8,
  kPastEndOfFile = 9,
  kUnknownError = 10,
  kUnsupported = 11,
  kInternalError = 12,
  kTemporaryError = 13,
  kDataLoss = 14,
  kNotPropagated = 15,
  kFailedPrecondition = 16,
};

// The error space "file". Registered at static initialisation.
struct FileOpErrorSpace : util::ErrorSpaceImpl<FileOpErrorSpace> {
  static std::string_view SpaceName() { return "file"; }
  // The code's text; any code outside 0..16 gives "Unknown error code: N".
  static std::string CodeToString(int code);
  // Codes outside 0..16 map to UNKNOWN.
  static absl::StatusCode CanonicalCode(int code);

  static const util::ErrorSpace* Get() { return util::ErrorSpace::GetBase<FileOpErrorSpace>(); }
};

// A status in the file space.
util::Status FileOpErrorStatus(int code, std::string_view message,
                               util::SourceLocation location = util::SourceLocation::current());

}  // namespace file
