#include "base/util/file/file_op_error_space.h"

#include <cstdint>

namespace file {

namespace {

struct CodeInfo {
  const char* text;
  absl::StatusCode canonical;
};

constexpr CodeInfo kCodes[] = {
    {"no error", absl::StatusCode::kOk},
    {"invalid argument", absl::StatusCode::kInvalidArgument},
    {"deadline exceeded", absl::StatusCode::kDeadlineExceeded},
    {"not found", absl::StatusCode::kNotFound},
    {"already exists", absl::StatusCode::kAlreadyExists},
    {"permission denied", absl::StatusCode::kPermissionDenied},
    {"wrong type", absl::StatusCode::kFailedPrecondition},
    {"directory is not empty", absl::StatusCode::kFailedPrecondition},
    {"out of space", absl::StatusCode::kResourceExhausted},
    {"past end of file", absl::StatusCode::kOutOfRange},
    {"unknown error", absl::StatusCode::kUnknown},
    {"operation is not supported", absl::StatusCode::kUnimplemented},
    {"internal error", absl::StatusCode::kInternal},
    {"temporary error", absl::StatusCode::kUnavailable},
    {"data loss", absl::StatusCode::kDataLoss},
    {"error occurred but not propagated correctly to fileop.", absl::StatusCode::kUnknown},
    {"failed precondition", absl::StatusCode::kFailedPrecondition},
};

const CodeInfo* Lookup(int code) {
  if (static_cast<uint32_t>(code) >= std::size(kCodes)) return nullptr;
  return &kCodes[code];
}

}  // namespace

std::string FileOpErrorSpace::CodeToString(int code) {
  if (const CodeInfo* info = Lookup(code)) return info->text;
  return "Unknown error code: " + std::to_string(code);
}

absl::StatusCode FileOpErrorSpace::CanonicalCode(int code) {
  if (const CodeInfo* info = Lookup(code)) return info->canonical;
  return absl::StatusCode::kUnknown;
}

util::Status FileOpErrorStatus(int code, std::string_view message, util::SourceLocation location) {
  return util::MakeErrorSpaceStatus(FileOpErrorSpace::Get(), code, message, std::nullopt, location);
}

}  // namespace file
