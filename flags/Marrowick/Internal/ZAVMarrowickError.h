#pragma once

#include <optional>
#include <string>
#include <system_error>

#include "app/Async/Error.h"

// Error objects of the flag system.
inline constexpr const char* kZAVMarrowickErrorDomain = "com.zintra.marrowick";
// User-info key of the error a file error wraps (holds an Error).
inline constexpr const char* kZAVUnderlyingErrorKey = "NSUnderlyingError";
// Domain of wrapped system errors: the code is the errno value.
inline constexpr const char* kZAVPOSIXErrorDomain = "NSPOSIXErrorDomain";

enum ZAVMarrowickErrorCode : long {
  // A dynamic package name with more than one "#"; a lock taken twice.
  kZAVMarrowickErrorGeneric = -1,
  kZAVMarrowickErrorNotRegistered = -2,
  kZAVMarrowickErrorNoCommit = -3,
  kZAVMarrowickErrorNoDirectory = -9,
  kZAVMarrowickErrorFile = -10,
  // The sync lock is held by another process or was lost.
  kZAVMarrowickErrorSyncLock = -11,
  kZAVMarrowickErrorCorruptSnapshot = -13,
  kZAVMarrowickErrorNoAccounts = -14,
  kZAVMarrowickErrorNoAuthTokenIndex = -17,
};

// Out-parameter errors: functions take `std::optional<Error>* error`, which
// may be null.
class ZAVMarrowickError {
 public:
  static Error make(long code);
  // Stores an error with |code| and no user info through |error| (when
  // given). Returns false, so callers can `return ZAVMarrowickError::error(...)`.
  static bool error(std::optional<Error>* error, long code);
  // Replaces *error by a file error (-10) that carries the previous error,
  // when there was one, as its underlying error. Returns false.
  static bool fileError(std::optional<Error>* error);

  // A file error wrapping a system error.
  static Error fileErrorWithSystemError(const std::error_code& code, const std::string& what = {});
  // The underlying error of a file error, when there is one.
  static const Error* underlyingError(const Error& error);
};
