#pragma once

#include <optional>
#include <string>

#include "app/Async/Error.h"

// Errors made by the promise library itself.
inline constexpr const char* kYOXPromiseErrorDomain = "YOXPromise";

enum YOXPromiseErrorCode : long {
  // reject() or failedPromiseWithError() was given no error.
  YOXPromiseErrorCodeMissingError = -1,
  // A success callback threw; the user info holds the exception.
  YOXPromiseErrorCodeCallbackThrew = -2,
  // A promise was asked to adopt itself or a promise that waits on it.
  YOXPromiseErrorCodeAdoptionCycle = -3,
  // waitSyncWithTimeout() gave up waiting.
  YOXPromiseErrorCodeWaitTimedOut = 707,
};

// User-info keys of the library's errors.
inline constexpr const char* kYOXPromiseExceptionKey = "exception";  // std::exception_ptr
inline constexpr const char* kYOXPromiseResultsKey = "results";      // YOXArray of a combination

Error YOXPromiseError(YOXPromiseErrorCode code, std::optional<std::string> description = std::nullopt);
