#pragma once

// The failures of the motion service: registering an activity handler, and
// reading the motion permission status. Values compare and hash by case; as
// error objects they carry the type's qualified name as domain, the case's
// code and no user information.

#include <cstdint>

#include "app/Async/Error.h"

enum class AddActivityHandlerError : int32_t {
  // The app declares no (or an empty) motion usage description, so the
  // permission cannot be asked for.
  missingUsageDescription = 0,
  motionNotAvailable = 1,
  permissionNotGranted = 2,
  // Any other failure, such as the service going away mid-registration.
  unexpectedFailure = 3,
};

enum class PermissionStatusError : int32_t {
  missingUsageDescription = 0,
  unexpectedFailure = 1,
};

inline constexpr char kAddActivityHandlerErrorDomain[] = "MotionService.AddActivityHandlerError";
inline constexpr char kPermissionStatusErrorDomain[] = "MotionService.PermissionStatusError";

Error MotionServiceError(AddActivityHandlerError error);
Error MotionServiceError(PermissionStatusError error);

// A failed permission query seen as a failed registration.
AddActivityHandlerError AddActivityHandlerErrorFromPermissionStatusError(PermissionStatusError error);
